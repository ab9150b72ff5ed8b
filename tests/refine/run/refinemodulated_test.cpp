// Batch refinements of a (3+1) structure (tests/data/refine/mod31r, reflections simulated by
// tools/ref/modrefine_fixture.py): the wave amplitudes from perturbed values, and the
// accuracy failure of the Bessel-function method.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/blocks/konst.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/refine/mod31r/" + name; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The six numbers of a record of 9-column fields.
std::vector<double> fields(const std::string& line) {
  std::vector<double> v;
  for (std::size_t p = 0; p + 9 <= line.size() && v.size() < 6; p += 9) v.push_back(std::stod(line.substr(p, 9)));
  return v;
}

struct Installation : testrun::Scratch {
  // The structure with the refine command line, and the amplitude record of Fe1 replaced
  // when fe1 is given.
  Installation(const std::string& command, const std::string& fe1 = "") : testrun::Scratch("vorn_refmod_") {
    std::string m50 = testrun::slurp(fixture("s.m50"));
    m50.replace(m50.find("cycles 8 fsquare 1"), 18, command);
    std::ofstream(work / "s.m50") << m50;
    std::vector<std::string> m40 = lines(testrun::slurp(fixture("s.m40")));
    if (!fe1.empty()) m40[7] = fe1 + "      000000";
    std::ofstream out(work / "s.m40");
    for (const std::string& l : m40) out << l << "\n";
    fs::copy_file(fixture("s.m91"), work / "s.m91");
  }
  std::string run() const {
    std::ofstream(work / "refine.cmd") << "run->refine\n";
    const fs::path log = top / "out.txt";
    testrun::runprogram(work, inst, {"@refine.cmd", "s"}, log);
    return testrun::slurp(log);
  }
  std::string file(const std::string& name) const { return testrun::slurp(work / name); }
};

}  // namespace

// Eight cycles (automatic keys: scale, x, B and the six amplitudes of each atom) from
// amplitudes 0.004 off: every amplitude ends within 4 s.u. of the simulated one, and the
// summary holds the R factors of the main reflections and of the first satellites.
TEST(RefineModulated, AmplitudesFromPerturbedValues) {
  Installation s("cycles 8 fsquare 1");
  const std::string out = s.run();
  const std::vector<std::string> m40 = lines(s.file("s.m40"));
  std::ifstream truth(fixture("true.txt"));
  int atoms = 0;
  for (std::string name; truth >> name;) {
    std::vector<double> want(6);
    for (double& v : want) truth >> v;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < m40.size(); ++i)
      if (m40[i].rfind(name + " ", 0) == 0) at.push_back(i);
    ASSERT_EQ(at.size(), 2u) << name << "\n" << out;  // the parameters and their s.u.
    const std::vector<double> got = fields(m40[at[0] + 2]), su = fields(m40[at[1] + 2]);
    ASSERT_EQ(got.size(), 6u);
    ASSERT_EQ(su.size(), 6u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_GT(su[k], 0.) << name << " " << k;
      EXPECT_LE(std::fabs(got[k] - want[k]), 4 * su[k]) << name << " amplitude " << k << ": " << got[k] << " against "
                                                         << want[k] << ", s.u. " << su[k];
    }
    ++atoms;
  }
  EXPECT_EQ(atoms, 3);
  const std::string smr = s.file("s.smr");
  EXPECT_NE(smr.find("\nrfactors2:"), std::string::npos) << smr;
  EXPECT_NE(smr.find("\nrfactors3:"), std::string::npos) << smr;
}

// "diff" 1e-30 with the Bessel method: an order within 50 exists for a wave argument x only
// while x < 2 (50! diff)^(1/50) (the leading term of J_n). Fe1's wave along a, 0.3462, puts
// that limit between |h + m q1| = 4.42 and 4.58: the first such reflection of the file is
// listed as the conflict reflection and the pass ends there.
TEST(RefineModulated, BesselAccuracyFailureAtTheFirstReflection) {
  const double amplitude = 0.3462, q1 = 0.21;
  double logfact = 0.;
  for (int n = 2; n <= 50; ++n) logfact += std::log(static_cast<double>(n));
  const double limit = 2. * std::exp((logfact + std::log(1e-30)) / 50.);
  std::string first;
  for (const std::string& row : lines(testrun::slurp(fixture("s.m91")))) {
    const int h = std::stoi(row.substr(0, 4)), m = std::stoi(row.substr(12, 4));
    if (2. * vorn::kPi * amplitude * std::fabs(h + q1 * m) >= limit) {
      first = row.substr(0, 16);
      break;
    }
  }
  ASSERT_EQ(first, "   5  -5  -2  -2");
  Installation s("cycles 2 fsquare 1 method 0 diff 1e-30", " 0.346200 0.000000 0.000000 0.000000 0.000000 0.000000");
  const std::string m40 = s.file("s.m40");
  const std::string out = s.run();
  const std::string ref = s.file("s.ref");
  const std::string header = "\n the last (conflict reflection) is\n";
  const std::size_t at = ref.find(header);
  ASSERT_NE(at, std::string::npos) << ref << out;
  EXPECT_EQ(ref.find(header, at + 1), std::string::npos);  // one reflection only
  EXPECT_EQ(ref.substr(at + header.size(), 16), first);
  EXPECT_NE(ref.find("desired accuracy cannot be achieved", at), std::string::npos);
  EXPECT_NE(out.find("desired accuracy cannot be achieved"), std::string::npos) << out;
  // The pass ended with the failure: no further cycle and no result files.
  EXPECT_EQ(out.find("Cycle : 1"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(s.work / "s.m80"));
  // A run that ended in an Error has no regular end and leaves the model as it was.
  EXPECT_EQ(out.find("Regular end"), std::string::npos) << out;
  EXPECT_EQ(s.file("s.m40"), m40);
  EXPECT_NE(ref.find("The refinement ended in cycle 0 with an Error:\nError - desired accuracy cannot be achieved\n"),
            std::string::npos) << ref;
}
