// Run -> Refine from a batch command file on a small P2_1/c structure, and the preparation
// alone in the program's own process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/refinerun_scratch.h"

namespace fs = std::filesystem;

namespace {

using refinerun::Installation;
using refinerun::lines;
using refinerun::write;

// The P2_1/c structure of the Fourier tests with its refine block and reflections.
void structure(const fs::path& work, const std::string& refineblock) {
  refinerun::structure(work, "fourier/p21c/s.m50", refineblock, "fourier/p21c/s.m40", "refine/refine_p21c.m91");
}

// f(0) of the fixture's C and O types: the sums of their analytical coefficients.
constexpr double F000 = 4 * ((2.31 + 1.02 + 1.5886 + 0.865 + 0.2156) + (3.0485 + 2.2868 + 1.5463 + 0.867 + 0.2508));

TEST(RefineRun, ZeroCyclesWritesTheResultFilesAndTheSummary) {
  Installation s;
  structure(s.work, "cycles 0 unstab 1 fsquare 1\n");
  const std::string m40 = s.file("s.m40");
  const std::string out = s.run("run->refine\n");
  // .m80 starts with the F(000) record of the only phase.
  const std::vector<std::string> m80 = lines(s.file("s.m80"));
  ASSERT_GT(m80.size(), 2u) << out;
  std::istringstream first(m80[0]);
  int h[4];
  double v[13];
  for (int& x : h) first >> x;
  for (double& x : v) first >> x;
  EXPECT_EQ(h[0], 0);
  EXPECT_EQ(h[1], 0);
  EXPECT_EQ(h[2], 0);
  EXPECT_EQ(h[3], 1);
  for (int k : {0, 1, 2, 3, 5, 7, 9}) EXPECT_NEAR(v[k], F000, 0.01) << k;
  for (int k : {4, 6, 8, 10, 11, 12}) EXPECT_EQ(v[k], 0.0) << k;
  // The summary holds the run's section with F(000) in columns 9 to 18 and the weighting formula.
  const std::string smr = s.file("s.smr");
  const std::vector<std::string> sl = lines(smr);
  auto at = std::find(sl.begin(), sl.end(), "refine");
  ASSERT_NE(at, sl.end()) << smr << out;
  ASSERT_LT(at + 3, sl.end());
  EXPECT_EQ(at[1], "F(000):        56.");
  EXPECT_EQ(at[1].substr(8, 10), "       56.");
  EXPECT_EQ(at[2], "weight:  sigma 'w=1/(\\s^2^(I)+0.0004I^2^)'");
  EXPECT_EQ(at[3], "coef:  Fsqd");
  EXPECT_EQ(s.file("s.s40"), m40);
  EXPECT_FALSE(fs::exists(s.work / "s.l61"));
  EXPECT_FALSE(fs::exists(s.work / "s_refine.tmp"));
  const std::string ref = s.file("s.ref");
  for (const char* text : {"* Run parameters *", "Refinement based on F**2", "F(000) =     56.",
                           "* User defined constrains/restrains *", "* User defined keep commands *",
                           "Program started at "})
    EXPECT_NE(ref.find(text), std::string::npos) << text << "\n" << ref;
  EXPECT_EQ(ref.find("Structure refinement in"), std::string::npos);
}

TEST(RefineRun, CyclesGoThroughWithTheirSideListings) {
  Installation s;
  structure(s.work, "cycles 2\n");
  const std::string out = s.run("run->refine\n");
  const std::string ref = s.file("s.ref");
  EXPECT_NE(ref.find("Structure refinement in 2 cycles will be performed"), std::string::npos) << ref;
  EXPECT_NE(ref.find("* Changes overview *"), std::string::npos);
  EXPECT_NE(ref.find("Program started at "), std::string::npos);
  EXPECT_NE(out.find("Cycle : 2"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(s.work / "s.m80"));
  // The basic data keep the count of the reflection file.
  EXPECT_NE(s.file("s.m50").find("noofref"), std::string::npos);
}

TEST(RefineRun, LockedStructureKeepsItsBasicFiles) {
  Installation s;
  structure(s.work, "cycles 2\n");
  const std::string m40 = s.file("s.m40"), m50 = s.file("s.m50");
  const std::string out = s.run("File->Structure->Lock\nrun->refine\n");
  EXPECT_NE(out.find("The structure has been locked."), std::string::npos) << out;
  EXPECT_EQ(s.file("s.m40"), m40);
  EXPECT_EQ(s.file("s.m50"), m50);
  // Locked: no cycles, but the reflections are computed.
  EXPECT_TRUE(fs::exists(s.work / "s.m80"));
  EXPECT_FALSE(fs::exists(s.work / "s.l61"));
}

TEST(RefineRun, MissingReflectionFileEndsThePreparation) {
  Installation s;
  structure(s.work, "cycles 2\n");
  fs::remove(s.work / "s.m91");
  const std::string out = s.run("run->refine\n");
  EXPECT_NE(out.find("s.m91"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(s.work / "s.m80"));
  EXPECT_FALSE(fs::exists(s.work / "s_refine.tmp"));
  // The preparation got as far as the copy of the structure.
  EXPECT_TRUE(fs::exists(s.work / "s.s40"));
  EXPECT_EQ(s.file("s.smr").find("F(000):"), std::string::npos);
}

TEST(RefineRun, FourierAfterTheRun) {
  Installation s;
  structure(s.work, "cycles 0 callfour 1\n");
  write(s.work / "s.m50", s.file("s.m50") + std::string(79, '*') + "\nfourier\ntitle\nmaptype 6 peaks 0\nend\n");
  const std::string out = s.run("run->refine\n");
  EXPECT_TRUE(fs::exists(s.work / "s.m81")) << out;
  EXPECT_NE(s.file("s.fou").find("Type of map : F(obs)-F(cal) - difference Fourier"), std::string::npos) << out;
}

// The preparation alone, as the HRTEM export calls it: no reflections are opened and the
// result files of an earlier run stay.
TEST(RefineRun, PreparationOnly) {
  Installation s;
  structure(s.work, "cycles 3\n");
  fs::remove(s.work / "s.m91");
  write(s.work / "s.m80", "kept\n");
  const std::string out = s.run("File->Export structure to->HRTEM\n");
  EXPECT_EQ(s.file("s.m80"), "kept\n");
  EXPECT_EQ(out.find("s.m91"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(s.work / "s_refine.tmp"));
}

// Two cycles with the automatic keys (scale, x, y, z and Uiso of both atoms): the solution
// moves the model, the R factors fall and both overviews are listed.
TEST(RefineRun, CyclesRefineTheModel) {
  Installation s;
  structure(s.work, "cycles 2\n");
  const std::string m40 = s.file("s.m40");
  const std::string out = s.run("run->refine\n");
  const std::string ref = s.file("s.ref");
  const std::vector<std::string> rl = lines(ref);
  auto at = std::find(rl.begin(), rl.end(), "* R-factors overview *");
  ASSERT_NE(at, rl.end()) << ref << out;
  at = std::find_if(at, rl.end(), [](const std::string& l) { return l.rfind("Cycle    Robs", 0) == 0; });
  ASSERT_LT(at + 3, rl.end()) << ref;
  --at;
  float robs[3];
  int nobs = 0;
  for (int c = 0; c < 3; ++c) {
    std::istringstream row(at[2 + c]);
    int cycle = -1;
    float rw = 0.f;
    row >> cycle >> robs[c] >> rw >> rw >> rw >> nobs;
    EXPECT_EQ(cycle, c) << at[2 + c];
  }
  EXPECT_LT(robs[2], robs[0]);
  EXPECT_LT(robs[2], 10.f);
  // The closing pass lists its statistics: both columns of the final check count the observed
  // reflections of the last cycle and give its R(obs).
  auto check = std::find_if(rl.begin(), rl.end(), [](const std::string& l) { return l.find("final check") == 33; });
  ASSERT_LT(check + 8, rl.end()) << ref;
  auto columns = [&](int k, const char* label) {
    EXPECT_EQ(check[k].substr(47, std::string(label).size()), label) << check[k];
    std::istringstream row(check[k].substr(63));
    double a = -1, b = -2;
    row >> a >> b;
    EXPECT_EQ(a, b) << check[k];
    return a;
  };
  EXPECT_EQ(columns(3, "together"), nobs);
  EXPECT_NEAR(columns(8, "R-factor"), robs[2], 0.0101);
  EXPECT_NE(ref.find("* Changes overview *"), std::string::npos);
  EXPECT_EQ(ref.find("Singularity"), std::string::npos);
  EXPECT_NE(s.file("s.m40"), m40);
}

// Without automatic keys, x of C1 refined at occupancy 0 gives a zero diagonal: the
// singularity names the parameter and the model is written back unchanged (the file only
// gains its s.u. block).
TEST(RefineRun, ZeroDiagonalIsNamedAndTheModelKept) {
  Installation s;
  structure(s.work, "cycles 1 autkeys 0\n");
  std::string m40 = s.file("s.m40");
  const std::size_t atom = m40.find("C1        1  1     1.000000");
  ASSERT_NE(atom, std::string::npos);
  m40.replace(atom + 19, 8, "0.000000");
  const std::size_t keys = m40.find("0000000000", atom);
  ASSERT_NE(keys, std::string::npos);
  m40.replace(keys, 10, "0100000000");
  write(s.work / "s.m40", m40);
  const std::string out = s.run("run->refine\n");
  const std::string ref = s.file("s.ref");
  EXPECT_NE(ref.find("Singularity - element #2 : x[C1]"), std::string::npos) << ref << out;
  EXPECT_EQ(s.file("s.m40").substr(0, m40.size()), m40);
}

}  // namespace
