// How a refinement run ends by what its cycles did: a diverged run is an Error that leaves the
// structure as it was, a run whose cycles ran out before "convlim" was met ends with a Warning
// and its model, a converged run with neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <limits>
#include <string>
#include <vector>

#include "refine/refinerun_scratch.h"
#include "refine/run/refdivergence.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

using refinerun::Installation;

struct DivergenceCase {
  const char* name;
  PassRFactors start, cur;
  bool powder;
  const char* why;  // "" when the pass did not diverge
};

const DivergenceCase DivergenceCases[] = {
    {"halved", {12.f, 20.f}, {6.f, 10.f}, false, ""},
    {"exactlytwice", {12.f, 20.f}, {24.f, 40.f}, false, ""},
    {"rall", {5.49f, 12.f}, {28.69f, 20.f}, false, "R(all) rose from 5.49 % to 28.69 %, more than 2 times"},
    {"rwall", {5.49f, 12.f}, {9.f, 24.5f}, false, "Rw(all) rose from 12.00 % to 24.50 %, more than 2 times"},
    // From a near-perfect start a few per cent are no divergence.
    {"nearperfect", {0.4f, 0.6f}, {3.f, 4.f}, false, ""},
    {"pastthefloor", {0.4f, 0.6f}, {10.5f, 4.f}, false, "R(all) rose from 0.40 % to 10.50 %, more than 2 times"},
    {"overflow", {600.f, 700.f}, {1000.f, 900.f}, false,
     "R(all) rose from 600.00 % to 1000.00 %, past its listing field"},
    {"notanumber", {10.f, 10.f}, {10.f, std::numeric_limits<float>::quiet_NaN()}, false, "Rw(all) is not a number"},
    {"huge", {10.f, 10.f}, {2.5e8f, 10.f}, false, "R(all) rose from 10.00 % to 2.5e+08 %, past its listing field"},
    {"infinite", {10.f, 10.f}, {std::numeric_limits<float>::infinity(), 10.f}, false, "R(all) is not a number"},
    {"powder", {8.f, 11.f}, {20.f, 12.f}, true, "Rp rose from 8.00 % to 20.00 %, more than 2 times"},
};

class Divergence : public ::testing::TestWithParam<DivergenceCase> {};

TEST_P(Divergence, NamesTheValueAndItsLimit) {
  const DivergenceCase& c = GetParam();
  EXPECT_EQ(refdivergence(c.start, c.cur, c.powder), c.why);
}

INSTANTIATE_TEST_SUITE_P(Passes, Divergence, ::testing::ValuesIn(DivergenceCases),
                         [](const ::testing::TestParamInfo<DivergenceCase>& i) { return std::string(i.param.name); });

// A solution whose values outgrow their fields has run away when its pass lies more than 1.1
// times above the best pass of the run (start: best = cur, so never at cycle 0).
const DivergenceCase RunawayCases[] = {
    {"atthebest", {30.f, 19.13f}, {30.f, 19.13f}, true, ""},
    {"withinthetenth", {30.f, 20.f}, {25.f, 22.f}, true, ""},
    {"rising", {30.f, 19.13f}, {40.f, 53.91f}, true, "Rwp rose from 19.13 % to 53.91 %"},
    {"single", {5.f, 8.f}, {5.f, 9.f}, false, "Rw(all) rose from 8.00 % to 9.00 %"},
    {"notanumber", {5.f, 8.f}, {5.f, std::numeric_limits<float>::quiet_NaN()}, true, "Rwp is not a number"},
};

class Runaway : public ::testing::TestWithParam<DivergenceCase> {};

TEST_P(Runaway, NamesTheRiseAboveTheBest) {
  const DivergenceCase& c = GetParam();
  EXPECT_EQ(refrunaway(c.start, c.cur, c.powder), c.why);
}

INSTANTIATE_TEST_SUITE_P(Passes, Runaway, ::testing::ValuesIn(RunawayCases),
                         [](const ::testing::TestParamInfo<DivergenceCase>& i) { return std::string(i.param.name); });

// The run's exit status beside its console output.
struct Ran {
  int status = 0;
  std::string out;
};

// The P2_1/c structure of the Fourier tests with the refine block and the model changed by
// the pairs of texts.
Ran refinep21c(const Installation& s, const std::string& block,
               const std::vector<std::pair<std::string, std::string>>& changes, std::string& start,
               const std::string& commands = "run->refine\n") {
  refinerun::structure(s.work, "fourier/p21c/s.m50", block, "fourier/p21c/s.m40", "refine/refine_p21c.m91");
  start = s.file("s.m40");
  for (const auto& [from, to] : changes) {
    const std::size_t at = start.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) start.replace(at, from.size(), to);
  }
  refinerun::write(s.work / "s.m40", start);
  refinerun::write(s.work / "refine.cmd", commands);
  Ran r;
  r.status = testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  r.out = testrun::slurp(s.top / "out.txt");
  return r;
}

// The lines of a text that start with what.
std::vector<std::string> starting(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  for (const std::string& l : testrun::lines(text))
    if (l.rfind(what, 0) == 0) out.push_back(l);
  return out;
}

// O1 pushed 0.03 along x and C1 given a negative Uiso: with the full shifts of every solution
// on F^2 the first solution throws R(all) from 88.6 % to several hundred. Dist, the next
// command of the batch run, finds none of the run's work files in its way.
TEST(RefineConvergence, DivergedRunIsAnErrorAndKeepsTheModel) {
  Installation s;
  std::string start;
  const Ran r = refinep21c(s, "cycles 3 damp 1 keydynam 0 fsquare 1\n",
                           {{"O1        2  1     1.000000 0.360000", "O1        2  1     1.000000 0.390000"},
                            {"0.130000 0.270000 0.080000\n 0.020000", "0.130000 0.270000 0.080000\n-0.020000"}},
                           start, "run->refine\nrun->dist\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(" Regular end of DIST program"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Error", r.out.find("Error") + 1), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Error - the refinement diverged in cycle 1\n         R(all) rose from 88.59 % to "),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" %, more than 2 times\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Regular end of RODIVA"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("did not converge"), std::string::npos) << r.out;
  EXPECT_EQ(s.file("s.m40"), start);
  const std::string ref = s.file("s.ref");
  EXPECT_EQ(starting(ref, "The refinement ended in cycle 1 with an Error:").size(), 1u) << ref;
  EXPECT_EQ(starting(ref, "Error - the refinement diverged in cycle 1").size(), 1u) << ref;
  EXPECT_EQ(starting(ref, "The structure files are left as they were before the run.").size(), 1u) << ref;
  // The Error goes on with the largest changes of the solution that led to it, O1's x the
  // first, and the solution's largest correlation, on the console and in the listing.
  for (const std::string& text : {r.out, ref}) {
    const std::size_t shifts = text.find("the largest change/s.u. of the last solution: ");
    ASSERT_NE(shifts, std::string::npos) << text;
    const std::string line = text.substr(shifts, text.find('\n', shifts) - shifts);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
    EXPECT_NE(line.find(": x[O1] -"), std::string::npos) << line;  // the push along x undone first
    const std::size_t corr = text.find("its largest correlation: ");
    ASSERT_NE(corr, std::string::npos) << text;
    EXPECT_NE(text.find('/', corr), std::string::npos) << text;
    EXPECT_EQ(text.find("split site"), std::string::npos) << text;  // no two atoms share a site
  }
}

// A CIF export after the diverged run asks whether the unrefined model is to be exported; the
// record that answers the export's other question does not answer it, its preselection No
// keeps the CIF unwritten. Asked Yes, the CIF is written.
TEST(RefineConvergence, CifAfterTheErrorAsksAndKeepsNoByDefault) {
  for (const bool yes : {false, true}) {
    Installation s({"cif.dat", "cif_alias.dat", "cif_references.dat", "spgroup.dat", "atoms.dat"});
    std::string start;
    const Ran r = refinep21c(s, "cycles 3 damp 1 keydynam 0 fsquare 1\n",
                             {{"O1        2  1     1.000000 0.360000", "O1        2  1     1.000000 0.390000"},
                              {"0.130000 0.270000 0.080000\n 0.020000", "0.130000 0.270000 0.080000\n-0.020000"}},
                             start,
                             std::string("run->refine\nFile->Export structure to->CIF\nSelect the CIF file = out.cif\n"
                                         "continue anyhow = Yes\n") + (yes ? "unrefined model anyhow = Yes\n" : ""));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("The last refinement (s.ref) ended in an Error:"), std::string::npos) << r.out;
    const std::size_t asked = r.out.find("Do you want to export the unrefined model anyhow?\n");
    ASSERT_NE(asked, std::string::npos) << r.out;
    const std::size_t answer = r.out.find(" Answer: ", asked);
    EXPECT_EQ(r.out.substr(answer, 26), yes ? " Answer: Yes (the record \"" : " Answer: No (preselection)") << r.out;
    EXPECT_EQ(fs::exists(s.work / "out.cif"), yes) << r.out;
  }
}

// O1 split into two half atoms 0.04 along a (0.212 A with a = 5.3 A) and refined apart: the
// divergence Error names the pair as a split site with the correlation of their z, unless a
// "restric" makes their ADP identical (type 3); one that ties nothing (type 4) does not count.
struct SplitCase {
  const char* name;
  const char* restric;  // the refine block's "restric" line, "" when none
  bool named;
};

const SplitCase SplitCases[] = {
    {"free", "", true},
    {"restricnothing", "restric O1 4 O1b\n", true},
    {"restricadp", "restric O1 3 O1b\n", false},
};

class SplitSite : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSite, DivergenceNamesTheTwoAtomsAndTheirCorrelation) {
  const SplitCase& c = GetParam();
  Installation s;
  std::string start;
  const Ran r = refinep21c(s, std::string("cycles 3 damp 1 keydynam 0 fsquare 1\n") + c.restric,
                           {{"    2    0    0    0", "    3    0    0    0"},
                            {"O1        2  1     1.000000 0.360000 0.110000 0.290000\n"
                             " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n",
                             "O1        2  1     0.500000 0.340000 0.110000 0.290000\n"
                             " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
                             "O1b       2  1     0.500000 0.380000 0.110000 0.290000\n"
                             " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"}},
                           start);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(s.file("s.m40"), start);
  ASSERT_NE(r.out.find(" Error - the refinement diverged in cycle 1\n"), std::string::npos) << r.out;
  const std::string ref = s.file("s.ref");
  for (const std::string& text : {r.out, ref}) {
    const std::size_t corr = text.find("its largest correlation: ");
    ASSERT_NE(corr, std::string::npos) << text;
    const std::string value = text.substr(corr + 25, text.find(' ', corr + 25) - corr - 25);
    EXPECT_GE(std::fabs(std::stod(value)), 0.9) << text;
    EXPECT_NE(text.find(" for z[O1]/z[O1b]", corr), std::string::npos) << text;
    const std::string line = "O1 and O1b, 0.21 A apart, are a split site refined without a restriction of equal ADP "
                             "(correlation " + value + ")\n";
    EXPECT_EQ(text.find(line) != std::string::npos, c.named) << text;
    EXPECT_EQ(text.find("split site") != std::string::npos, c.named) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SplitSite, ::testing::ValuesIn(SplitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

struct EndCase {
  const char* name;
  const char* block;
  const char* warning;  // the start of the console's Warning, "" when none
};

const EndCase EndCases[] = {
    // One solution from the fixture's start leaves the scale 2.7 s.u. from its end.
    {"cutshort", "cycles 1\n", " Warning - the refinement did not converge in 1 cycle (max change/s.u. 2.70 for scale1)"},
    {"cutshorttwo", "cycles 2 convchck 0\n", " Warning - the refinement did not converge in 2 cycles (max change/s.u. "},
    // The changes fall under "convlim" after four cycles: the run ends before its tenth.
    {"converging", "cycles 10\n", ""},
};

class RefineEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RefineEnd, WarnsOnlyWhenTheCyclesRanOut) {
  const EndCase& c = GetParam();
  Installation s;
  std::string start;
  const Ran r = refinep21c(s, c.block, {}, start);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  const std::size_t end = r.out.find(" Regular end of RODIVA program");
  EXPECT_NE(end, std::string::npos) << r.out;
  // The model of the run is written either way.
  EXPECT_NE(s.file("s.m40"), start);
  const std::string ref = s.file("s.ref");
  const std::vector<std::string> listed = starting(ref, "Warning - the refinement did not converge");
  if (*c.warning == 0) {
    EXPECT_EQ(r.out.find("did not converge"), std::string::npos) << r.out;
    EXPECT_TRUE(listed.empty()) << ref;
    return;
  }
  const std::size_t at = r.out.find(c.warning);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_LT(at, end);
  // The same line in the listing, before the run's end line.
  ASSERT_EQ(listed.size(), 1u) << ref;
  const std::string line = r.out.substr(at + 1, r.out.find('\n', at) - at - 1);
  EXPECT_EQ(listed[0], line);
  EXPECT_LT(ref.find(line), ref.find("Program started at "));
}

INSTANTIATE_TEST_SUITE_P(Runs, RefineEnd, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace
