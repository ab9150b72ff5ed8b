// Batch refinements with restrictions: three atoms keeping their occupancy sum.
#include <gtest/gtest.h>

#include <array>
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

// The value line and the s.u. line of atom name in a structure file (x, y, z, then Uiso from
// the line below each).
bool atomlines(const std::string& m40, const std::string& name, std::array<double, 4>& v, std::array<double, 4>& su) {
  std::istringstream in(m40);
  int found = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.size() < 54 || l.substr(0, 8) != (name + std::string(8, ' ')).substr(0, 8)) continue;
    std::string next;
    if (!std::getline(in, next) || next.size() < 9) return false;
    std::array<double, 4>& to = found++ == 0 ? v : su;
    for (int k = 0; k < 3; ++k) to[k] = std::stod(l.substr(27 + 9 * k, 9));
    to[3] = std::stod(next.substr(0, 9));
  }
  return found == 2;
}

// Three atoms of the fixture's model, O3 and C3 on one site.
const std::string TiedModel =
    "    3    0    0    0\n"
    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    "C2        1  1     1.000000 0.131000 0.268000 0.081000\n"
    " 0.020000 0.000000 0.000000 0.000000 0.000000 0.000000      0111100000\n"
    "O3        2  1     0.900000 0.358000 0.112000 0.291000\n"
    " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      0111100000\n"
    "C3        1  1     0.100000 0.350000 0.120000 0.280000\n"
    " 0.040000 0.000000 0.000000 0.000000 0.000000 0.000000      0111100000\n";

// A C atom tied to O3 by "restric" (coordinates and ADP, occupancies free): it carries O3's
// values and s.u. into .m40 and the CIF, and its distances have the s.u. of O3's.
TEST(RestrictionRefinement, TiedAtomCarriesTheSuOfItsReference) {
  testrun::Scratch s("vorn_restricrefine_", {"cif.dat", "spgroup.dat", "atoms.dat"});
  {
    std::ofstream m50(s.work / "s.m50");
    m50 << testrun::slurp(fixture("fourier/p21c/s.m50")) << std::string(79, '*')
        << "\nrefine\ntitle\ncycles 2 autkeys 0\nrestric O3 11 C3\nend\n"
        << "dist\n\ndmin 1.0 dmax 2.6\nend\n";
    // The O atom of the fixture's model shared with a C atom.
    std::ofstream(s.work / "s.m40") << TiedModel;
  }
  fs::copy_file(fixture("refine/refine_p21c.m91"), s.work / "s.m91");
  // The summary sections of the other programs, so that the CIF export asks nothing.
  std::ofstream(s.work / "s.smr") << "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\n"
                                     "makem91\nnumber91: 1234 987\nend\nfourier\nrhomax/min: 0.35 -0.41\nend\n";
  std::ofstream(s.work / "refine.cmd") << "run->refine\nrun->dist\nFile->Export structure to->CIF\n";
  testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  const std::string out = testrun::slurp(s.top / "out.txt");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  std::array<double, 4> c2, sc2, o3, so3, c3, sc3;
  ASSERT_TRUE(atomlines(m40, "C2", c2, sc2)) << m40 << out;
  ASSERT_TRUE(atomlines(m40, "O3", o3, so3)) << m40;
  ASSERT_TRUE(atomlines(m40, "C3", c3, sc3)) << m40;
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(so3[k], 0.) << k << m40;
    EXPECT_EQ(c3[k], o3[k]) << k;
    EXPECT_EQ(sc3[k], so3[k]) << k << m40;
  }
  // The CIF rows of both atoms: the same numbers with the same s.u. after the type.
  const std::string cif = testrun::slurp(s.work / "s.cif");
  auto row = [&cif](const std::string& name) {
    std::istringstream in(cif);
    for (std::string l; std::getline(in, l);)
      if (l.find_first_not_of(' ') != std::string::npos && l.substr(l.find_first_not_of(' ')).rfind(name + " ", 0) == 0 &&
          l.find('(') != std::string::npos) {
        std::istringstream w(l);
        std::string t, all;
        w >> t >> t;  // label and type
        for (int k = 0; k < 4 && w >> t; ++k) all += t + " ";
        return all;
      }
    return std::string();
  };
  ASSERT_NE(row("O3"), "") << cif << out;
  EXPECT_EQ(row("C3"), row("O3")) << cif;
  EXPECT_NE(row("C3").find('('), std::string::npos) << row("C3");
  // The bond rows: C2-C3 as C2-O3, distance and s.u.
  EXPECT_EQ(row("C2 C3"), row("C2 O3")) << cif;
  EXPECT_NE(row("C2 C3").find('('), std::string::npos) << cif;
  // Dist: C2-C3 and C2-O3 (the same image, the identity) with the s.u. of the hand formula
  // s(d)^2 = sum_k ((G dx)_k / d)^2 (s1_k^2 + s2_k^2), G of the cell 5.3 6.1 7.2 90 101 90.
  const double a = 5.3, b = 6.1, c = 7.2, cb = std::cos(101. * vorn::kPi / 180.);
  const double G[3][3] = {{a * a, 0., a * c * cb}, {0., b * b, 0.}, {a * c * cb, 0., c * c}};
  double dx[3], gdx[3] = {0., 0., 0.}, d2 = 0.;
  for (int k = 0; k < 3; ++k) dx[k] = o3[k] - c2[k];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gdx[i] += G[i][j] * dx[j];
  for (int k = 0; k < 3; ++k) d2 += dx[k] * gdx[k];
  const double d = std::sqrt(d2);
  double var = 0.;
  for (int k = 0; k < 3; ++k) var += std::pow(gdx[k] / d, 2) * (sc2[k] * sc2[k] + so3[k] * so3[k]);
  const double sd = std::sqrt(var);
  ASSERT_GT(sd, 0.);
  std::map<std::string, std::pair<double, double>> got;
  std::istringstream smr(testrun::slurp(s.work / "s.smr"));
  for (std::string l; std::getline(smr, l);) {
    std::istringstream w(l);
    std::string tag, p, q;
    double dd = 0., su = 0.;
    if (w >> tag >> p >> q >> dd >> su && tag == "distance:" && p == "C2" && std::fabs(dd - d) < 2e-4)
      got[q] = {dd, su};
  }
  ASSERT_EQ(got.count("C3"), 1u) << testrun::slurp(s.work / "s.smr") << out;
  ASSERT_EQ(got.count("O3"), 1u);
  EXPECT_NEAR(got["O3"].second, sd, 1.5e-4);
  EXPECT_EQ(got["C3"].second, got["O3"].second);
  EXPECT_EQ(got["C3"].first, got["O3"].first);
}

}  // namespace

namespace {

// A restriction of the ADP between an anisotropic and an isotropic atom cannot hold: an Error
// naming both, the run ends with exit status 1 and the model stays as it was.
TEST(RestrictionRefinement, AnisotropicWithIsotropicIsAnError) {
  struct Case {
    const char* restric;
    const char* message;
  } const cases[] = {{"restric O3 11 C3", "the restriction of O3 (anisotropic) and C3 (isotropic) cannot hold"},
                     {"restric C3 12 O3", "the restriction of C3 (isotropic) and O3 (anisotropic) cannot hold"},
                     {"restric C2 13 C3 O3", "the restriction of C2 (isotropic) and O3 (anisotropic) cannot hold"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restric);
    testrun::Scratch s("vorn_restrickinds_");
    std::ofstream(s.work / "s.m50") << testrun::slurp(fixture("fourier/p21c/s.m50")) << std::string(79, '*')
                                    << "\nrefine\ntitle\ncycles 2 autkeys 0\n" << c.restric << "\nend\n";
    // The same model with O3 anisotropic.
    std::string m40 = TiedModel;
    const std::string iso = "O3        2  1     0.900000 0.358000 0.112000 0.291000\n"
                            " 0.030000 0.000000 0.000000 0.000000 0.000000 0.000000      0111100000\n";
    m40.replace(m40.find(iso), iso.size(),
                "O3        2  2     0.900000 0.358000 0.112000 0.291000\n"
                " 0.008000 0.004000 0.003000 0.000500 0.000400 0.000300      0111111111\n");
    std::ofstream(s.work / "s.m40") << m40;
    fs::copy_file(fixture("refine/refine_p21c.m91"), s.work / "s.m91");
    std::ofstream(s.work / "refine.cmd") << "run->refine\n";
    const int status = testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
    const std::string out = testrun::slurp(s.top / "out.txt");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(std::string(" Error - ") + c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("Regular end"), std::string::npos) << out;
    EXPECT_EQ(testrun::slurp(s.work / "s.m40"), m40);
  }
}

}  // namespace
