// Batch runs of the topological analysis, `vorn2000 @cmds structure` on structures whose
// multipole model is read from their files (tests/data/contour/two and nacl, made by
// tools/ref/nacl_topology_numpy.py): the bond point of two equal spherical atoms, and the
// basins of NaCl.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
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

// The basins of Na+ and Cl- with the defaults (cutoff 2.8 A, 32 x 24 rays, 96 radial steps)
// against numpy's Bader basins of the same model on the same rays (tools/ref/
// nacl_basins_numpy.py), integrated there over the radial densities themselves: charges of
// opposite sign, each within 0.05 of numpy's and summing to 0 within 0.05, the zero-flux radii
// within 0.01 A (the least of Na+ on its bond, of Cl- on the same bond from the other side).
// The plain four-point polynomial in the tables overshoots the core densities near the nuclei
// and gave 28.37 electrons (the line "tables"): the density there follows the logarithm.
TEST(TopologyBatch, NaClBasinsHaveOppositeCharges) {
  std::ifstream ref(fs::path(VORN_TEST_DATA) / "contour" / "nacl_basins_ref.txt");
  std::map<std::string, std::vector<double>> want;
  for (std::string l; std::getline(ref, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream in(l);
    std::string key;
    in >> key;
    for (double v; in >> v;) want[key].push_back(v);
  }
  ASSERT_EQ(want["tables"].size(), 5u);
  ASSERT_EQ(want["Na"].size(), 3u);
  ASSERT_EQ(want["Cl"].size(), 3u);
  BatchRun r("nacl", "Tools->Topological analysis->Basin integration");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string inb = r.file("nacl.inb");
  std::vector<double> charge, electrons;
  std::vector<std::vector<double>> zfs;
  for (const std::string& l : lines(inb)) {
    if (l.rfind("Charge in electrons : ", 0) == 0) charge.push_back(std::stod(l.substr(22)));
    if (l.rfind("Number of electrons : ", 0) == 0) electrons.push_back(std::stod(l.substr(22)));
    if (l.rfind("Minimal ZFS distance : ", 0) == 0) zfs.emplace_back();
    for (const char* head : {"Minimal ZFS distance : ", "Maximal ZFS distance : ", "Average ZFS distance : "})
      if (l.rfind(head, 0) == 0 && !zfs.empty()) zfs.back().push_back(std::stod(l.substr(23)));
  }
  ASSERT_EQ(charge.size(), 2u) << inb;
  ASSERT_EQ(electrons.size(), 2u) << inb;
  EXPECT_GT(charge[0], 0.) << inb;  // Na1
  EXPECT_LT(charge[1], 0.) << inb;  // Cl1
  const std::vector<double>& t = want["exact"];  // cell, N(Na), q(Na), N(Cl), q(Cl)
  EXPECT_NEAR(charge[0], t[2], 0.05) << inb;
  EXPECT_NEAR(charge[1], t[4], 0.05) << inb;
  EXPECT_NEAR(electrons[0] + electrons[1], t[0], 0.05) << inb;
  EXPECT_NEAR(charge[0] + charge[1], 0., 0.05) << inb;
  ASSERT_EQ(zfs.size(), 2u) << inb;
  for (int a = 0; a < 2; ++a) {
    ASSERT_EQ(zfs[a].size(), 3u) << inb;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(zfs[a][k], want[a == 0 ? "Na" : "Cl"][k], 0.01) << a << " " << k << "\n" << inb;
  }
  EXPECT_NEAR(zfs[0][0] + zfs[1][0], 5.6402 / 2, 0.01);
  EXPECT_NE(inb.find("0.6294"), std::string::npos) << inb;
  // Every path converges in the ions' density.
  EXPECT_EQ(inb.find("Paths not converged"), std::string::npos) << inb;
  EXPECT_EQ(r.out.find("osciallation"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_EQ(r.file("nacl.m40"), testrun::slurp(fs::path(VORN_TEST_DATA) / "contour/nacl/nacl.m40"));
}

// O-C-N of multipole atoms with dipoles and quadrupoles along the line, whose .m50 types give
// no "nslater" and "dzslater" (tests/data/contour/cno, made by tools/ref/cno_deformation_numpy.py):
// the types take the Slater functions of the shipped atom data file, and the two bond points
// and their densities are numpy's, summed over the analytic densities of the wave functions and
// the deformation functions with those exponents. Without the deformation functions the
// densities there would be lower by 0.2 and 0.8.
TEST(TopologyBatch, MultipoleTypesWithoutSlaterFunctionsTakeTheAtomData) {
  std::ifstream ref(fs::path(VORN_TEST_DATA) / "contour" / "cno_cp_ref.txt");
  std::vector<std::vector<double>> want;
  for (std::string l; std::getline(ref, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream in(l);
    want.emplace_back();
    for (double v; in >> v;) want.back().push_back(v);
  }
  ASSERT_EQ(want.size(), 2u);
  BatchRun r("cno", "Tools->Topological analysis->Find critical points");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  const std::string cp = r.file("cno.cp");
  std::vector<std::vector<double>> bonds;
  for (const std::string& l : lines(cp)) {
    if (l.rfind("(3,-1)", 0) != 0) continue;
    // (a6,3f10.4,2f7.2,...): x, y, z, rho
    std::istringstream in(l.substr(6));
    std::vector<double> v(4);
    for (double& x : v) in >> x;
    ASSERT_FALSE(in.fail()) << l;
    bonds.push_back(v);
  }
  ASSERT_EQ(bonds.size(), 2u) << cp;
  if (bonds[0][0] > bonds[1][0]) std::swap(bonds[0], bonds[1]);
  for (int b = 0; b < 2; ++b) {
    EXPECT_NEAR(bonds[b][0], want[b][0], 0.00006) << b << "\n" << cp;
    EXPECT_NEAR(bonds[b][1], 0.5, 1e-9) << cp;
    EXPECT_NEAR(bonds[b][2], 0.5, 1e-9) << cp;
    EXPECT_NEAR(bonds[b][3], want[b][1], 0.006) << b << "\n" << cp;
    EXPECT_GT(std::fabs(want[b][1] - want[b][2]), 0.1);
  }
  for (const char* ext : {".m40", ".m50"})
    EXPECT_EQ(r.file(std::string("cno") + ext),
              testrun::slurp(fs::path(VORN_TEST_DATA) / "contour/cno" / (std::string("cno") + ext)));
}

// The two O atoms in their 20 A cell: a ray of the zero-flux search that goes beyond the density
// cutoff (2.8 A) starts its path where the density and its gradient are 0, and the path reaches
// no capture sphere. Each basin counts such paths once: one Warning with the atom and the count
// (no Warning per path), and in .inb the count where the charge stood.
TEST(TopologyBatch, PathsThatDoNotConvergeAreCountedAndGiveNoCharge) {
  BatchRun r("two", "Tools->Topological analysis->Basin integration");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = testrun::unwrapped(r.out), inb = r.file("two.inb");
  EXPECT_EQ(out.find("osciallation of the path #"), std::string::npos) << out.substr(0, 2000);
  std::vector<std::vector<std::string>> blocks;  // the .inb lines of each atom's results
  for (const std::string& l : lines(inb)) {
    if (l.find("* Results of integration for atom : ") == 0) blocks.emplace_back();
    if (!blocks.empty()) blocks.back().push_back(l);
  }
  ASSERT_EQ(blocks.size(), 2u) << inb;
  const std::string atoms[2] = {"O1", "O2"};
  for (int a = 0; a < 2; ++a) {
    SCOPED_TRACE(atoms[a]);
    EXPECT_NE(blocks[a][0].find(atoms[a]), std::string::npos) << blocks[a][0];
    int lost = -1, electrons = 0, charges = 0;
    for (const std::string& l : blocks[a]) {
      if (l.rfind("Paths not converged : ", 0) == 0) lost = std::stoi(l.substr(22));
      if (l.rfind("Number of electrons : ", 0) == 0) ++electrons;
      if (l.rfind("Charge in electrons", 0) == 0) ++charges;
    }
    EXPECT_GT(lost, 0) << inb;
    EXPECT_EQ(electrons, 1) << inb;
    EXPECT_EQ(charges, 0) << inb;
    const std::string said = " Warning - osciallation of the path: " + std::to_string(lost) + " paths of the basin of " +
                             atoms[a] + " did not converge the basin is listed without a charge";
    const std::size_t at = out.find(said);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(said, at + 1), std::string::npos) << out;
  }
  EXPECT_EQ(count(out, " Warning - "), 2u) << out;
  EXPECT_EQ(r.file("two.m40"), testrun::slurp(fs::path(VORN_TEST_DATA) / "contour/two/two.m40"));
}

// examples/nacl has no multipole model: both analyses end with an Error naming what is missing,
// before any search, with exit status 1 and no listing.
TEST(TopologyBatch, NoMultipoleModelIsAnErrorBeforeAnySearch) {
  struct Case {
    const char* command;
    const char* what;
    const char* listing;
  } const cases[] = {{"Tools->Topological analysis->Basin integration", "the basin integration", "nacl.inb"},
                     {"Tools->Topological analysis->Find critical points", "the critical-point search", "nacl.cp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    testrun::Scratch s("vorn_topo_", {"wavef.dat", "spgroup.dat", "atoms.dat"});
    for (const char* f : {"nacl.m40", "nacl.m50"}) fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/nacl" / f, s.work / f);
    std::ofstream(s.work / "cmds.txt") << c.command << "\n";
    const int status = testrun::runprogram(s.work, s.inst, {"@cmds.txt", "nacl"}, s.top / "out.txt");
    const std::string out = testrun::slurp(s.top / "out.txt");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(std::string(" Error - ") + c.what + " needs the static multipole density of nacl"), std::string::npos) << out;
    EXPECT_EQ(out.find("osciallation"), std::string::npos) << out.substr(0, 2000);
    EXPECT_FALSE(fs::exists(s.work / c.listing));
    EXPECT_EQ(testrun::slurp(s.work / "nacl.m40"), testrun::slurp(fs::path(VORN_SOURCE_DIR) / "examples/nacl/nacl.m40"));
  }
}
