// A batch refinement of the (3+1) fixture (tests/data/refine/mod31r) with a methyl group kept
// riding on Fe1 (neighbour O1, anchor O2): after the cycles the hydrogens' waves follow the
// modulated carrier at every t.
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

struct Atom {
  double x[3], us[3], uc[3];
};

// Name, x and the first positional wave of each atom record of a (3+1) file whose atoms all
// have one positional wave.
std::map<std::string, Atom> atoms(const std::string& m40) {
  std::map<std::string, Atom> out;
  std::istringstream in(m40);
  std::string l;
  for (int k = 0; k < 5 && std::getline(in, l); ++k) {
  }
  for (std::string first; std::getline(in, first);) {
    std::string adp, wave, phason;
    if (first.size() < 54 || first[0] == ' ' || !std::getline(in, adp) || !std::getline(in, wave) ||
        !std::getline(in, phason))
      break;
    std::string name = first.substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    if (out.count(name) != 0) break;  // the s.u. block
    Atom a;
    for (int i = 0; i < 3; ++i) {
      a.x[i] = std::stod(first.substr(27 + 9 * i, 9));
      a.us[i] = std::stod(wave.substr(9 * i, 9));
      a.uc[i] = std::stod(wave.substr(27 + 9 * i, 9));
    }
    out[name] = a;
  }
  return out;
}

constexpr double A = 6.8, B = 7.9, C = 8.6, Beta = 95. * vorn::kPi / 180.;
const double Q[3] = {0.21, 0.13, 0.37};

void cartesian(const double* f, double* r) {
  r[0] = A * f[0] + C * std::cos(Beta) * f[2];
  r[1] = B * f[1];
  r[2] = C * std::sin(Beta) * f[2];
}

// The Cartesian position of the atom at t.
void at(const Atom& a, double t, double* r) {
  const double ph = 2 * vorn::kPi * (Q[0] * a.x[0] + Q[1] * a.x[1] + Q[2] * a.x[2] + t);
  double f[3];
  for (int i = 0; i < 3; ++i) f[i] = a.x[i] + std::sin(ph) * a.us[i] + std::cos(ph) * a.uc[i];
  cartesian(f, r);
}

double angle(const double* a, const double* c, const double* b) {
  double u[3], v[3], uu = 0, vv = 0, uv = 0;
  for (int i = 0; i < 3; ++i) {
    u[i] = a[i] - c[i];
    v[i] = b[i] - c[i];
    uu += u[i] * u[i];
    vv += v[i] * v[i];
    uv += u[i] * v[i];
  }
  return std::acos(uv / std::sqrt(uu * vv)) * 180. / vorn::kPi;
}

double distance(const double* a, const double* b) {
  double s = 0;
  for (int i = 0; i < 3; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

TEST(RidingModulated, MethylFollowsItsCarrierInTheRefinement) {
  testrun::Scratch s("vorn_newhbatch_");
  std::string m50 = testrun::slurp(fixture("s.m50"));
  m50.replace(m50.find("cycles 8 fsquare 1"), 18,
              "cycles 2 fsquare 1\nkeep hydro tetrahed Fe1 2 3 O1 60 O2 0.96 H1 H2 H3");
  std::ofstream(s.work / "s.m50") << m50;
  std::istringstream in(testrun::slurp(fixture("s.m40")));
  std::ofstream out(s.work / "s.m40");
  std::string l;
  std::getline(in, l);
  out << "    6" << l.substr(5) << "\n";
  for (int k = 0; k < 16 && std::getline(in, l); ++k) out << l << "\n";
  for (int h = 1; h <= 3; ++h)
    out << "H" << h << "        2  1     0.010000 0.150000 0.250000 0.300000      000  0  1  0\n"
        << " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
        << " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
        << " 0.000000\n";
  out.close();
  fs::copy_file(fixture("s.m91"), s.work / "s.m91");
  std::ofstream(s.work / "refine.cmd") << "run->refine\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt"), 0)
      << testrun::slurp(s.top / "out.txt");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  std::map<std::string, Atom> a = atoms(m40);
  ASSERT_EQ(a.size(), 6u) << m40;
  double amplitude = 0;
  for (int i = 0; i < 3; ++i) amplitude += std::fabs(a["H1"].us[i]) + std::fabs(a["H1"].uc[i]);
  EXPECT_GT(amplitude, 0.005) << m40;  // the hydrogens are modulated
  // Along t the methyl group keeps its geometry to the second order of the waves (their
  // displacements reach 0.15 A).
  double worstd = 0, worsta = 0;
  for (int k = 0; k < 50; ++k) {
    const double t = k / 50.;
    double fe[3], o1[3], h[3][3];
    at(a["Fe1"], t, fe);
    at(a["O1"], t, o1);
    for (int j = 0; j < 3; ++j) at(a["H" + std::to_string(j + 1)], t, h[j]);
    for (int j = 0; j < 3; ++j) {
      worstd = std::max(worstd, std::fabs(distance(fe, h[j]) - 0.96));
      worsta = std::max(worsta, std::fabs(angle(h[j], fe, o1) - 109.4712));
      worsta = std::max(worsta, std::fabs(angle(h[j], fe, h[(j + 1) % 3]) - 109.4712));
    }
  }
  EXPECT_LT(worstd, 0.01);
  EXPECT_LT(worsta, 1.0);
}

}  // namespace
