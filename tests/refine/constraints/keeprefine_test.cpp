// Batch runs with "keep" commands: a methyl and a methylene group placed on their carbons and
// the methyl hydrogens riding on their carbon's ADP.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/blocks/konst.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

// Runs the program in batch on a small hand-written model with keep commands, then recomputes the
// hydrogen geometry from the file it writes back. The input records come from atomtext, and atoms
// reads the resulting file into a map by name. Distances and angles both go through dot, which
// applies the metric of the fixture's cell to fractional differences. The cell constants must
// therefore agree with the copied fixture.
std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

struct Atom {
  double x[3];
  double u[6];
};

// The atom records of a structure file without molecules: name, ai and x on the first line,
// the ADP on the second.
std::map<std::string, Atom> atoms(const std::string& m40) {
  std::map<std::string, Atom> out;
  std::istringstream in(m40);
  std::string l;
  // Skips the five header lines, the same number as the test writes ahead of its first atom.
  for (int k = 0; k < 5 && std::getline(in, l); ++k) {
  }
  for (std::string first; std::getline(in, first);) {
    std::string second;
    // 54 is the end of z (27 + 3 * 9), so the substr and stod calls below stay inside the line. A
    // leading blank marks a line that is no atom record.
    if (first.size() < 54 || !std::getline(in, second) || first[0] == ' ') break;
    Atom a;
    for (int i = 0; i < 3; ++i) a.x[i] = std::stod(first.substr(27 + 9 * i, 9));
    for (int i = 0; i < 6; ++i) a.u[i] = std::stod(second.substr(9 * i, 9));
    std::string name = first.substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    // The s.u. block repeats the atom names, so stopping at the first repeat keeps the values from
    // being overwritten by their s.u.
    if (out.count(name) != 0) break;  // the s.u. block
    out[name] = a;
  }
  return out;
}

// The P2_1/c cell of the fixture: a, b, c, beta.
constexpr double A = 5.3, B = 6.1, C = 7.2, Beta = 101. * vorn::kPi / 180.;

// Scalar product of two fractional vectors. With b as the unique axis only a and c mix, through a
// c cos(beta).
double dot(const double* u, const double* v) {
  const double g[3][3] = {{A * A, 0, A * C * std::cos(Beta)}, {0, B * B, 0}, {A * C * std::cos(Beta), 0, C * C}};
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * g[i][j] * v[j];
  return s;
}

// Takes the coordinates as they stand, without trying symmetry images or lattice translations.
double distance(const Atom& p, const Atom& q) {
  const double d[3] = {q.x[0] - p.x[0], q.x[1] - p.x[1], q.x[2] - p.x[2]};
  return std::sqrt(dot(d, d));
}

double angle(const Atom& a, const Atom& centre, const Atom& b) {
  const double u[3] = {a.x[0] - centre.x[0], a.x[1] - centre.x[1], a.x[2] - centre.x[2]};
  const double v[3] = {b.x[0] - centre.x[0], b.x[1] - centre.x[1], b.x[2] - centre.x[2]};
  return std::acos(dot(u, v) / std::sqrt(dot(u, u) * dot(v, v))) * 180. / vorn::kPi;
}

std::string atomtext(const std::string& name, int type, int adp, const double* x, const double* u) {
  char b[200];
  // The name, two integers and four blanks fill 18 columns, so the occupancy starts at 18 and x at
  // 27, where atoms reads it.
  std::snprintf(b, sizeof b, "%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f\n%9.6f%9.6f%9.6f%9.6f%9.6f%9.6f      0000000000\n",
                name.c_str(), type, adp, 1.0, x[0], x[1], x[2], u[0], u[1], u[2], u[3], u[4], u[5]);
  return b;
}

TEST(KeepRefinement, MethylAndMethyleneHydrogens) {
  testrun::Scratch s("vorn_keeprefine_");
  {
    // The inner scope closes both streams, so the files are complete before the program reads
    // them.
    std::ofstream m50(s.work / "s.m50");
    std::string m = testrun::slurp(fixture("fourier/p21c/s.m50"));
    m50 << m << std::string(79, '*')
        << "\nrefine\ntitle\ncycles 0\n"
           "keep hydro tetrahed C1 1 3 O1 0.96 H1 H2 H3\n"
           "keep hydro tetrahed C2 2 2 O1 C1 0.97 H4 H5\n"
           "keep ADP riding C1 1.2 H1 H2 H3\nend\n";
    std::ofstream m40(s.work / "s.m40");
    m40 << "    8    0    0    0\n"
           " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
           " 0.000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";
    const double c1[3] = {0.13, 0.27, 0.08}, o1[3] = {0.36, 0.11, 0.29}, c2[3] = {0.33, 0.32, 0.46};
    const double uc[6] = {0.020, 0.025, 0.030, 0.0, 0.004, 0.0}, uo[6] = {0.03, 0, 0, 0, 0, 0};
    // Start positions off the ideal geometry: H1 begins about 0.92 from C1, not 0.96. With cycles
    // 0, the checks pass only if the keep commands move the atoms.
    const double h[5][3] = {{0.05, 0.40, 0.10}, {0.20, 0.35, 0.0}, {0.10, 0.20, -0.05}, {0.40, 0.45, 0.50}, {0.25, 0.30, 0.55}};
    const double uh[6] = {0.05, 0, 0, 0, 0, 0};
    m40 << atomtext("C1", 1, 2, c1, uc) << atomtext("O1", 2, 1, o1, uo) << atomtext("C2", 1, 1, c2, uo);
    for (int k = 0; k < 5; ++k) m40 << atomtext("H" + std::to_string(k + 1), 1, 1, h[k], uh);
  }
  fs::copy_file(fixture("refine/refine_p21c.m91"), s.work / "s.m91");
  std::ofstream(s.work / "refine.cmd") << "run->refine\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt"), 0)
      << testrun::slurp(s.top / "out.txt");
  const std::string m40 = testrun::slurp(s.work / "s.m40");
  std::map<std::string, Atom> at = atoms(m40);
  // Checked first because operator[] below would silently insert a zeroed atom for a missing name.
  ASSERT_EQ(at.size(), 8u) << m40 << testrun::slurp(s.top / "out.txt");
  const Atom &C1 = at["C1"], &C2 = at["C2"];
  for (const char* hname : {"H1", "H2", "H3"}) EXPECT_NEAR(distance(C1, at[hname]), 0.96, 1e-4) << hname;
  for (const char* hname : {"H4", "H5"}) EXPECT_NEAR(distance(C2, at[hname]), 0.97, 1e-4) << hname;
  // 109.4712 degrees is arccos(-1/3), the ideal tetrahedral angle.
  EXPECT_NEAR(angle(at["H1"], C1, at["H2"]), 109.4712, 0.01);
  EXPECT_NEAR(angle(at["H2"], C1, at["H3"]), 109.4712, 0.01);
  EXPECT_NEAR(angle(at["H1"], C1, at["O1"]), 109.4712, 0.01);
  // Ueq of the carbon (U13 the only off-diagonal term): Fischer & Tillmanns, Acta Cryst. C44
  // (1988) 775, with a* a = c* c = 1 / sin(beta) in the monoclinic cell.
  const double sb = std::sin(Beta), cb = std::cos(Beta);
  // With the start values and cos(beta) about -0.191 this gives Ueq near 0.02510, so the hydrogens
  // should move from 0.05 to about 0.03012.
  const double ueq = (C1.u[0] / (sb * sb) + C1.u[1] + C1.u[2] / (sb * sb) + 2. * C1.u[4] * cb / (sb * sb)) / 3.;
  for (const char* hname : {"H1", "H2", "H3"}) EXPECT_NEAR(at[hname].u[0], 1.2 * ueq, 1e-5) << hname;
}

}  // namespace
