// Batch refinements with restrictions: three atoms keeping their occupancy sum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

// The occupancy and its s.u. of atom name in a structure file: the value from its record,
// the s.u. from the record of the same name in the s.u. block after the atoms.
bool occupancy(const std::string& m40, const std::string& name, double& ai, double& sai) {
  std::istringstream in(m40);
  int found = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.size() < 27 || l.substr(0, 8) != (name + std::string(8, ' ')).substr(0, 8)) continue;
    const double v = std::stod(l.substr(18, 9));
    if (found++ == 0) ai = v;
    else sai = v;
  }
  return found == 2;
}

TEST(RestrictionRefinement, ThreeAtomsKeepTheirOccupancySum) {
  testrun::Scratch s("vorn_restricrefine_");
  {
    std::ofstream m50(s.work / "s.m50");
    m50 << testrun::slurp(fixture("fourier/p21c/s.m50")) << std::string(79, '*')
        << "\nrefine\ntitle\ncycles 2 autkeys 0\nrestric O1 10 O2 O3\nend\n";
    // The O atom of the fixture shared by three sites close together.
    std::ofstream m40(s.work / "s.m40");
    m40 << "    4    0    0    0\n"
           " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
           " 0.000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
           "C1        1  1     1.000000 0.130000 0.270000 0.080000\n"
           " 0.020000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
           "O1        2  1     0.500000 0.360000 0.110000 0.290000\n"
           " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      1000000000\n"
           "O2        2  1     0.300000 0.365000 0.110000 0.290000\n"
           " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      1000000000\n"
           "O3        2  1     0.200000 0.360000 0.115000 0.290000\n"
           " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      1000000000\n";
  }
  fs::copy_file(fixture("refine/refine_p21c.m91"), s.work / "s.m91");
  std::ofstream(s.work / "refine.cmd") << "run->refine\n";
  testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  double a[3] = {0, 0, 0}, sa[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(occupancy(m40, "O" + std::to_string(k + 1), a[k], sa[k])) << m40 << testrun::slurp(s.top / "out.txt");
  // The first two were refined; the last one holds the rest of the sum.
  EXPECT_GT(sa[0], 0.);
  EXPECT_GT(sa[1], 0.);
  EXPECT_NEAR(a[2], 1. - a[0] - a[1], 2e-6);
  EXPECT_NEAR(sa[2], std::sqrt(sa[0] * sa[0] + sa[1] * sa[1]), 2e-6);
  // Its key is off in the file: the solution never shifted it.
  EXPECT_NE(m40.find("O3        2  1"), std::string::npos);
  const std::string ref = testrun::slurp(s.work / "s.ref");
  EXPECT_NE(ref.find("Restrictions defined by user :"), std::string::npos) << ref;
  EXPECT_NE(ref.find("Occupational restriction of atoms : O1       O2       O3"), std::string::npos) << ref;
  EXPECT_NE(ref.find("   ... sum of occupations will be kept to 1.000000"), std::string::npos) << ref;
}

}  // namespace
