/*
 * Checks the tensor helpers: index orders, transformation matrices, rotation of a direction onto
 * z, equivalent isotropic displacement, trace removal and the conversion between U and beta. The
 * expected values come from plain matrix products, hand calculation or a reference table. The
 * later tests depend on global state, so cellmetrics or adpmodel must first reset the blocks and
 * run setmet, which supplies the metric matrices and conversion factors that the helpers read.
 * Small matrices are stored by columns throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "crystal/metrics/tensors.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {
// Matrices by columns.
void product(const float* a, const float* b, float* c) {
  // Element (i, j) sits at j * 3 + i. The output must not share storage with an input, since c is
  // written while a and b are still being read. Summing in double leaves one rounding, at the
  // store.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += double(a[k * 3 + i]) * b[j * 3 + k];
      c[j * 3 + i] = float(s);
    }
}
// The result needs an array of its own: done in place, the first writes would destroy elements
// still to be read.
void transpose(const float* a, float* t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[j * 3 + i] = a[i * 3 + j];
}
// Six-component order 11, 22, 33, 12, 13, 23 to a full matrix and back.
void tofull(const float* s, float* m) {
  // The table gives the zero-based slot of each element and is symmetric, so (2, 3) and (3, 2)
  // both read s[5].
  const int p[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[j * 3 + i] = s[p[i][j]];
}
// Takes n numbers in sequence from the caller's generator, so the order of the calls decides which
// array receives which values.
void randommatrix(std::mt19937& gen, float* m, int n) {
  std::uniform_real_distribution<float> d(-1.5f, 1.5f);
  for (int i = 0; i < n; ++i) m[i] = d(gen);
}
}  // namespace

TEST(Tensors, IndexOrders) {
  const int pairs[6][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (int k = 1; k <= 6; ++k) {
    int i, j;
    indext(k, i, j);
    EXPECT_EQ(i, pairs[k - 1][0]);
    EXPECT_EQ(j, pairs[k - 1][1]);
  }
  int i, j;
  // The nine-component order runs down the columns, k = (j - 1) * 3 + i. Index 4 is thus (1, 2),
  // the same pair as in the six-component order, and 9 is (3, 3).
  indexs(4, i, j);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 2);
  indexs(9, i, j);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 3);
}

TEST(Tensors, TransformMatricesReproduceMatrixProducts) {
  // The fixed seed makes the 20 trials identical on each run, so a failure can be repeated.
  std::mt19937 gen(7);
  for (int trial = 0; trial < 20; ++trial) {
    float a[9], b[9], u6[6], t9[9];
    randommatrix(gen, a, 9);
    randommatrix(gen, b, 9);
    randommatrix(gen, u6, 6);
    randommatrix(gen, t9, 9);
    float at[9], bt[9], u[9], w[9], expect[9];
    transpose(a, at);
    transpose(b, bt);

    // srotb(A, A) applied to U is A U A^T.
    float r6[36];
    // An off-diagonal element such as U12 appears once in the six components but twice in the full
    // tensor, so its column has to carry both contributions.
    srotb(a, a, r6);
    tofull(u6, u);
    product(a, u, w);
    product(w, at, expect);
    for (int i = 1; i <= 6; ++i) {
      int i1, j1;
      indext(i, i1, j1);
      double s = 0;
      // The 6 x 6 matrix is stored by columns, so row i is read with a stride of 6.
      for (int k = 0; k < 6; ++k) s += double(r6[k * 6 + i - 1]) * u6[k];
      EXPECT_NEAR(s, expect[(j1 - 1) * 3 + i1 - 1], 1e-4);
    }

    // srotss: A T B^T for a general T.
    float r9[81];
    // T has no symmetry here, so all nine elements count and the matrix is 9 x 9, acting on T as
    // stored by columns.
    srotss(a, b, r9);
    product(a, t9, w);
    product(w, bt, expect);
    for (int i = 0; i < 9; ++i) {
      double s = 0;
      for (int k = 0; k < 9; ++k) s += double(r9[k * 9 + i]) * t9[k];
      EXPECT_NEAR(s, expect[i], 1e-4);
    }

    // srots: A T^T + T B^T, symmetric part in six components.
    float r69[54], tt[9], p1[9], p2[9];
    srots(a, b, r69);
    transpose(t9, tt);
    product(a, tt, p1);
    product(t9, bt, p2);
    for (int i = 1; i <= 6; ++i) {
      int i1, j1;
      indext(i, i1, j1);
      double s = 0;
      // This matrix has 6 rows and 9 columns: the stride stays 6 while k runs over the nine
      // elements of T.
      for (int k = 0; k < 9; ++k) s += double(r69[k * 6 + i - 1]) * t9[k];
      // Position of (i1, j1) in the column-stored products: component 5 is (1, 3), so e = 2 * 3 +
      // 0 = 6.
      const int e = (j1 - 1) * 3 + i1 - 1;
      EXPECT_NEAR(s, p1[e] + p2[e], 1e-4);
    }
  }
}

TEST(Tensors, SrotbOfUnitAndMirror) {
  float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, mirror[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
  float r[36];
  srotb(unit, unit, r);
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r[k * 6 + i], i == k ? 1.f : 0.f);
  srotb(mirror, mirror, r);
  // The mirror reverses z. Components 13 and 23 hold one z index and change sign; 33 holds two and
  // keeps it.
  const float diag[6] = {1, 1, 1, 1, -1, -1};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r[k * 6 + i], i == k ? diag[i] : 0.f);
}

TEST(Tensors, TranstrTurnsTheDirectionOntoZ) {
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float r[9];
  const float up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
  transtr(up, unit, r);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], unit[k]);
  transtr(down, unit, r);
  // Turning -z onto +z is a half turn about x, with determinant +1, and not a reflection. The
  // exact comparison also fixes x as the axis, although any axis perpendicular to z would bring -z
  // onto +z.
  const float half[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], half[k]);
  transtr(x, unit, r);
  // By columns, slots 2, 5 and 8 form the third row. For a unit matrix it must equal the direction
  // itself; the other two rows are left open, as a turn about z does not affect the result.
  EXPECT_EQ(r[2], 1.f);  // third row (1, 0, 0)
  EXPECT_EQ(r[5], 0.f);
  EXPECT_EQ(r[8], 0.f);

  // General A and v: r v points along +z with the length of A v, and r A^-1 is orthogonal.
  const float a[9] = {2, 0.3f, 0, -0.5f, 1.7f, 0.2f, 0.4f, -0.1f, 3};
  const float v[3] = {0.3f, -0.8f, 0.5f};
  transtr(v, a, r);
  float av[3], rv[3];
  for (int i = 0; i < 3; ++i) {
    av[i] = a[i] * v[0] + a[3 + i] * v[1] + a[6 + i] * v[2];
    rv[i] = r[i] * v[0] + r[3 + i] * v[1] + r[6 + i] * v[2];
  }
  EXPECT_NEAR(rv[0], 0, 1e-5);
  EXPECT_NEAR(rv[1], 0, 1e-5);
  // The root is positive, so this also rules out a frame that points the vector along -z.
  EXPECT_NEAR(rv[2], std::sqrt(av[0] * av[0] + av[1] * av[1] + av[2] * av[2]), 1e-5);
}

#include <fstream>
#include <sstream>

#include "crystal/basic.h"
#include "crystal/metrics/setmet.h"

namespace {
// Takes the cell as lengths and angles in degrees. An error in setmet is not reported here, so a
// caller that needs to know must look at units.ErrFlag afterwards.
void cellmetrics(const double* cell) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = float(cell[i - 1]);
  setmet(0);
}
}  // namespace

TEST(Tensors, EquivalentIsotropicUAgreesWithCctbx) {
  std::ifstream in(VORN_TEST_DATA "/ref/ueq.txt");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank lines and comment lines are skipped and do not count towards n.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double cell[6], ueq;
    float beta[6];
    for (double& x : cell) s >> x;
    for (float& x : beta) s >> x;
    s >> ueq;
    cellmetrics(cell);
    ASSERT_EQ(units.ErrFlag, 0);
    // With zero uncertainties in beta the resulting uncertainty must be exactly zero, hence
    // EXPECT_EQ below.
    const float sbeta[6] = {};
    float u, su, b, sb;
    boueq(beta, sbeta, 0, u, su, 1);
    EXPECT_NEAR(u, ueq, 1e-6) << line;
    EXPECT_EQ(su, 0.f);
    // The third argument selects the quantity: 0 gives U and 1 gives B = 8 pi^2 U.
    boueq(beta, sbeta, 1, b, sb, 1);
    EXPECT_NEAR(b, 8 * kPi * kPi * ueq, 1e-4);
    ++n;
  }
  // If the file is absent the loop never runs and nothing above can fail; the count turns that, or
  // a shortened table, into a failure.
  EXPECT_EQ(n, 60);
}

TEST(Tensors, EquivalentIsotropicInACubicCell) {
  const double cell[6] = {10, 10, 10, 90, 90, 90};
  cellmetrics(cell);
  const float beta[6] = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  // s.u.: (4/3) sqrt(sum (s_ii G_ii)^2 + 4 sum (s_ij G_ij)^2), by hand.
  const float sbeta[6] = {0.001f, 0.002f, 0.002f, 0, 0, 0};
  float b, sb, u, su;
  boueq(beta, sbeta, 1, b, sb, 1);
  // B = (4/3) * 3 * 0.01 * 100 = 4, as each G_ii is 100.
  EXPECT_FLOAT_EQ(b, 4.f);
  // The terms s_ii G_ii are 0.1, 0.2 and 0.2, whose root sum of squares is 0.3.
  EXPECT_FLOAT_EQ(sb, 4.f / 3 * 0.3f);
  boueq(beta, sbeta, 0, u, su, 1);
  EXPECT_NEAR(u, 4 / (8 * kPi * kPi), 1e-7);
}

TEST(Tensors, TracesRemovedInTheCartesianFrame) {
  const double cubic[6] = {10, 10, 10, 90, 90, 90};
  cellmetrics(cubic);
  float iso[9] = {0.02f, 0, 0, 0, 0.02f, 0, 0, 0, 0.02f};
  // In a cubic cell an isotropic tensor is nothing but trace, so all of it must vanish.
  crlsettraces(iso, 1);
  for (float x : iso) EXPECT_NEAR(x, 0.f, 1e-9);

  const double tric[6] = {5.3, 7.1, 9.2, 78, 103, 115};
  cellmetrics(tric);
  const float t0[9] = {0.003f, 0.0004f, -0.0002f, 0.0007f, 0.002f, 0.0001f, 0.0005f, -0.0003f, 0.004f};
  float t[9];
  // crlsettraces overwrites its argument, so t0 keeps the original for the difference taken below.
  std::copy(t0, t0 + 9, t);
  crlsettraces(t, 1);
  // O t O^T is traceless, and O (t0 - t) O^T is a multiple of the unit matrix.
  auto cart = [](const float* m, double* c) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0;
        for (int k = 1; k <= 3; ++k)
          for (int l = 1; l <= 3; ++l)
            s += double(metrics.OrthoMat(i, k, 1, 1)) * m[(l - 1) * 3 + k - 1] * metrics.OrthoMat(j, l, 1, 1);
        c[(j - 1) * 3 + i - 1] = s;
      }
  };
  double ct[9], cd[9];
  float diff[9];
  for (int k = 0; k < 9; ++k) diff[k] = t0[k] - t[k];
  cart(t, ct);
  cart(diff, cd);
  EXPECT_NEAR(ct[0] + ct[4] + ct[8], 0, 1e-5);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(cd[j * 3 + i], i == j ? cd[0] : 0.0, 1e-5);
  // Had nothing been removed, the difference would be zero and still pass as a multiple of the
  // unit matrix; this check excludes that.
  EXPECT_GT(std::fabs(cd[0]), 0.01);
}

#include "crystal/atoms.h"
#include "crystal/model/phaseswitch.h"

namespace {
// Six different values, so that an exchange of two components shows up.
const float U0[6] = {0.01f, 0.02f, 0.03f, 0.001f, 0.002f, 0.003f};

// Phase 1: a = 5, b = 10, c = 20 orthorhombic; phase 2: cubic a = 4. Atom 1 anisotropic with
// one ADP wave, atom 2 isotropic, model atom 501 anisotropic; all of phase 1 unless moved.
void adpmodel(int adpinb) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetcm4();
  resetunits();
  // Phase 2 is built first so that phase 1 is the current one when the loop ends. savephase must
  // come after setmet and the counts, since it stores them for later phase switches.
  for (int phase = 2; phase >= 1; --phase) {
    metrics.KPhase = phase;
    const float cell[6] = {phase == 1 ? 5.f : 4.f, phase == 1 ? 10.f : 4.f, phase == 1 ? 20.f : 4.f,
                           90, 90, 90};
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, phase) = cell[i - 1];
    setmet(0);
    cm4.NAtIndLen = 2;
    cm4.NAtMolLen = 1;
    cm4.AdpInB = phase == 1 ? adpinb : 0;
    savephase();
  }
  cm4.NAtInd = 2;
  cm4.NAtMol = 1;
  for (int i : {1, 2, 501}) {
    cm4.AtPhase(i) = 1;
    cm4.AtPart(i) = 1;
    cm4.AdpType(i) = i == 2 ? 1 : 2;
    for (int j = 1; j <= 6; ++j) cm4.Beta(j, i) = U0[j - 1];
  }
  // Overwrites element 1 of the isotropic atom only; elements 2 to 6 keep their U0 values, which
  // lets a test see that they are not converted.
  cm4.Beta(1, 2) = 0.05f;
  cm4.NWave(1, 3) = 1;
  for (int j = 1; j <= 6; ++j) {
    // Sine and cosine terms get different scales and signs so that they cannot be mistaken for
    // each other.
    cm4.AdpSin(j, 1, 1) = U0[j - 1] / 10;
    cm4.AdpCos(j, 1, 1) = -U0[j - 1] / 5;
  }
}
}  // namespace

TEST(Tensors, UToBetaAndBack) {
  adpmodel(0);
  utobeta(0);
  // beta_ij = 2 pi^2 a*_i a*_j U_ij by hand for a* = 1/5, b* = 1/10, c* = 1/20.
  const double rs[3] = {0.2, 0.1, 0.05}, tp = 2 * kPi * kPi;
  const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (int j = 1; j <= 6; ++j) {
    // For j = 1 the factor is 19.739 * 0.2 * 0.2 = 0.7896, which turns U11 = 0.01 into 0.0079.
    const double f = tp * rs[pair[j - 1][0]] * rs[pair[j - 1][1]];
    EXPECT_NEAR(cm4.Beta(j, 1), f * U0[j - 1], 1e-6 * f);
    EXPECT_NEAR(cm4.Beta(j, 501), f * U0[j - 1], 1e-6 * f);
    EXPECT_NEAR(cm4.AdpSin(j, 1, 1), f * U0[j - 1] / 10, 1e-6 * f);
    EXPECT_NEAR(cm4.AdpCos(j, 1, 1), -f * U0[j - 1] / 5, 1e-6 * f);
  }
  // An isotropic atom goes from U to B, with the factor 8 pi^2 and no reciprocal lengths: 0.05
  // becomes about 3.95.
  EXPECT_NEAR(cm4.Beta(1, 2), 0.05 * 8 * kPi * kPi, 1e-5);
  EXPECT_EQ(cm4.Beta(2, 2), U0[1]);  // only element 1 of an isotropic atom
  betatou(0);
  for (int j = 1; j <= 6; ++j) {
    EXPECT_NEAR(cm4.Beta(j, 1), U0[j - 1], 1e-6 * U0[j - 1]);
    EXPECT_NEAR(cm4.AdpCos(j, 1, 1), -U0[j - 1] / 5, 1e-6 * U0[j - 1]);
  }
  EXPECT_NEAR(cm4.Beta(1, 2), 0.05f, 1e-8);
}

TEST(Tensors, ConversionKeepsPhasesInBAndSelectsAPhase) {
  adpmodel(1);
  utobeta(0);
  // With AdpInB set the phase is left alone in both directions, so the values are compared for
  // exact equality.
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(cm4.Beta(j, 1), U0[j - 1]);
  EXPECT_EQ(cm4.Beta(1, 2), 0.05f);
  betatou(0);
  EXPECT_EQ(cm4.Beta(1, 1), U0[0]);

  // Atom 2 in phase 2 (cubic a = 4): converted with its own phase's factors, or not at all
  // when only phase 1 is asked for.
  adpmodel(0);
  cm4.AtPhase(2) = 2;
  utobeta(1);
  EXPECT_NEAR(cm4.Beta(1, 1), 2 * kPi * kPi * 0.04 * U0[0], 1e-8);
  EXPECT_EQ(cm4.Beta(1, 2), 0.05f);
  adpmodel(0);
  cm4.AtPhase(2) = 2;
  cm4.AdpType(2) = 2;
  metrics.KPhaseBasic = 1;
  utobeta(0);
  // The two atoms hold the same U33 but need different c*^2: 1/16 in phase 2 with c = 4, and 1/400
  // in phase 1 with c = 20.
  EXPECT_NEAR(cm4.Beta(3, 2), 2 * kPi * kPi / 16 * U0[2], 1e-7);
  EXPECT_NEAR(cm4.Beta(3, 1), 2 * kPi * kPi / 400 * U0[2], 1e-8);
  EXPECT_EQ(metrics.KPhase, 1);  // the basic phase is current again
}

TEST(Tensors, ConversionReachesTheAtomsOfLaterPhases) {
  // Phase 1 holds atom 1, phase 2 atom 2: slot 2 lies beyond phase 2's own count of 1.
  adpmodel(0);
  cm4.AtPhase(2) = 2;
  cm4.AdpType(2) = 2;
  restorephase(2);
  cm4.NAtIndLen = 1;
  utobeta(2);
  EXPECT_NEAR(cm4.Beta(3, 2), 2 * kPi * kPi / 16 * U0[2], 1e-7);
  // Only phase 2 was asked for, so atom 1 keeps its U value exactly.
  EXPECT_EQ(cm4.Beta(3, 1), U0[2]);
}

TEST(Tensors, ConversionTakesTheAtomsCompositePart) {
  // Part 2 gets factors of its own (twice those of part 1); an atom of part 0 belongs to no
  // composite part and takes the first part's.
  struct Case {
    int part;
    double scale;  // of the part-1 factors
  } cases[] = {{0, 1.0}, {1, 1.0}, {2, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // The model is rebuilt for each case, because the conversions and the doubled factors of the
    // previous one remain in the globals.
    adpmodel(0);
    for (int j = 1; j <= 6; ++j) metrics.UToBetaFactor(j, 2, 1) = 2.f * metrics.UToBetaFactor(j, 1, 1);
    // Without this the doubled factors would exist only in the current block and could be lost
    // when a phase is restored.
    savephase();
    cm4.AtPart(1) = c.part;
    cm4.AtPart(501) = c.part;
    utobeta(0);
    const double rs[3] = {0.2, 0.1, 0.05}, tp = 2 * kPi * kPi;
    const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    for (int j = 1; j <= 6; ++j) {
      const double f = c.scale * tp * rs[pair[j - 1][0]] * rs[pair[j - 1][1]];
      EXPECT_NEAR(cm4.Beta(j, 1), f * U0[j - 1], 1e-6 * f);
      EXPECT_NEAR(cm4.Beta(j, 501), f * U0[j - 1], 1e-6 * f);
    }
    // The way back must divide by the factors of the same part; for part 2, using those of part 1
    // would return twice U0.
    betatou(0);
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(cm4.Beta(j, 1), U0[j - 1], 1e-6 * U0[j - 1]);
  }
}
