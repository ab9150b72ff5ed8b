// Batch runs of the topological analysis, `vorn2000 @cmds structure` on structures whose
// multipole model is read from their files (tests/data/contour/two and nacl, made by
// tools/ref/nacl_topology_numpy.py): the bond point of two equal spherical atoms, and the
// basins of NaCl.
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

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

struct BatchRun {
  testrun::Scratch s;
  int status = 0;
  std::string out;
  BatchRun(const char* name, const char* command) : s("vorn_topo_", {"wavef.dat", "spgroup.dat", "atoms.dat"}) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / name;
    for (const char* ext : {".m40", ".m50"})
      fs::copy_file(from / (std::string(name) + ext), s.work / (std::string(name) + ext));
    std::ofstream(s.work / "cmds.txt") << command << "\n";
    status = testrun::runprogram(s.work, s.inst, {"@cmds.txt", name}, s.top / "out.txt");
    out = testrun::slurp(s.top / "out.txt");
  }
  std::string file(const std::string& n) const { return testrun::slurp(s.work / n); }
};

}  // namespace

// Two O atoms 1.5 A apart in a 20 A P1 cell with the default bonds 0-2 A: one bond point at the
// midpoint, cylindrical (lambda1 = lambda2 < 0 < lambda3, ellipticity 0).
TEST(TopologyBatch, TwoAtomsGiveOneBondPointAtTheMidpoint) {
  BatchRun r("two", "Tools->Topological analysis->Find critical points");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("is not built yet"), std::string::npos) << r.out;
  const std::string cp = r.file("two.cp");
  std::vector<std::string> bonds;
  for (const std::string& l : lines(cp))
    if (l.rfind("(3,", 0) == 0) bonds.push_back(l);
  ASSERT_EQ(bonds.size(), 1u) << cp;
  // (a6,3f10.4,2f7.2,e12.4,4f7.2): type, x, y, z, rho, Laplacian, gradient, eigenvalues, ellipticity
  std::istringstream in(bonds[0].substr(6));
  double x[3], rho, lap, grad, eig[3], ellip;
  in >> x[0] >> x[1] >> x[2] >> rho >> lap >> grad >> eig[0] >> eig[1] >> eig[2] >> ellip;
  ASSERT_FALSE(in.fail()) << bonds[0];
  EXPECT_EQ(bonds[0].substr(0, 6), "(3,-1)");
  for (double c : x) EXPECT_NEAR(c, 0.5, 1e-9) << bonds[0];
  EXPECT_GT(rho, 0.);
  EXPECT_LT(eig[0], 0.);
  EXPECT_DOUBLE_EQ(eig[0], eig[1]);
  EXPECT_GT(eig[2], 0.);
  EXPECT_NEAR(ellip, 0., 1e-9);
  EXPECT_NEAR(lap, eig[0] + eig[1] + eig[2], 0.011);
  EXPECT_EQ(r.file("two.m40"), testrun::slurp(fs::path(VORN_TEST_DATA) / "contour/two/two.m40"));
}

// The basins of Na+ and Cl- with the defaults (cutoff 2.8 A, 32 x 24 rays, 96 radial steps):
// charges of opposite sign, Na+ near its +1, and every ray of Na+ on its bond within 0.01 A of
// the bond point of numpy (1.159 A).
TEST(TopologyBatch, NaClBasinsHaveOppositeCharges) {
  BatchRun r("nacl", "Tools->Topological analysis->Basin integration");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string inb = r.file("nacl.inb");
  std::vector<double> charge, electrons;
  for (const std::string& l : lines(inb)) {
    if (l.rfind("Charge in electrons : ", 0) == 0) charge.push_back(std::stod(l.substr(22)));
    if (l.rfind("Number of electrons : ", 0) == 0) electrons.push_back(std::stod(l.substr(22)));
  }
  ASSERT_EQ(charge.size(), 2u) << inb;
  EXPECT_GT(charge[0], 0.) << inb;  // Na1
  EXPECT_LT(charge[1], 0.) << inb;  // Cl1
  EXPECT_NEAR(charge[0], 1., 0.2) << inb;
  const std::size_t na = inb.find("Minimal ZFS distance :");
  ASSERT_NE(na, std::string::npos) << inb;
  EXPECT_NEAR(std::stod(inb.substr(na + 22, 9)), 1.159, 0.01) << inb;
  EXPECT_NE(inb.find("0.6294"), std::string::npos) << inb;
  EXPECT_EQ(r.file("nacl.m40"), testrun::slurp(fs::path(VORN_TEST_DATA) / "contour/nacl/nacl.m40"));
}
