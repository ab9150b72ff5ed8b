// The integration tables of a pass: points and records of crenel, saw-tooth, empty and
// commensurate atoms, and the two capacity limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modsf_model.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"

using namespace vorn;

namespace {

// Internal dimension d for the installed structure, with the grid of every coordinate.
void setdimension(int d, int method, int grid) {
  modeltest::setdim(3 + d);
  modsf::setgrid(method, grid);
  savephase();
}

// Both the atom's first record and the point number count from 1, so point 1 lies at the atom's
// own start. A record holds the occupancy in word 0, the displacement from word 1 and the internal
// coordinates from word 4. There is no range check, and an atom of record length 0 has no record
// to read.
const float* record(int i, int point) {
  return &calcm2tables.Record[cm4sup.AtRecFirst(i) + (point - 1) * cm4sup.AtRecLength(i)];
}

}  // namespace

TEST(Calcm2Tables, CrenelAtomsHaveTwoEdgePointsPerDimension) {
  const auto fix = modsf::load();
  struct Case {
    int d, grid;
  } cases[] = {{1, 8}, {2, 6}, {3, 4}};
  for (const Case& c : cases) {
    modsf::install(fix, {"A2"}, 1, c.grid);
    // The last d occupation waves hold the crenel: centres 0.2, 0.5, 0.7; widths 0.45, 0.3,
    // 0.6 (for d = 1 the width is o).
    cm4.NWave(1, 1) = std::max(2, c.d);
    const float centre[3] = {0.2f, 0.5f, 0.7f}, width[3] = {0.45f, 0.3f, 0.6f};
    for (int j = 1; j <= c.d; ++j) {
      // With d = 1 there are two waves and the crenel takes wave 2, leaving wave 1 harmonic; with
      // d = 2 or 3 the crenel takes them all.
      const int k = cm4.NWave(1, 1) - c.d + j;
      cm4.OccSin(k, 1) = centre[j - 1];
      cm4.OccCos(k, 1) = c.d == 1 ? 0.f : width[j - 1];
    }
    cm4.A0(1) = c.d == 1 ? width[0] : 0.9f;
    setdimension(c.d, 1, c.grid);
    modsf::tables();
    ASSERT_EQ(units.ErrFlag, 0);
    // Each coordinate has its regular points and two edges: 10 points for d = 1, 8 x 8 = 64 for d
    // = 2, 6 x 6 x 6 = 216 for d = 3. Rounding keeps an inexact pow from losing a point.
    const int n = int(std::lround(std::pow(c.grid + 2, c.d)));
    EXPECT_EQ(calcm2tables.NPoints, n) << c.d;
    EXPECT_EQ(cm4sup.AtRecLength(1), 7);
    for (int j = 1; j <= c.d; ++j) {
      // The start is not brought back into 0..1: centre 0.2 and width 0.45 give -0.025.
      EXPECT_FLOAT_EQ(calcm2tables.Start(j, 1), centre[j - 1] - 0.5f * width[j - 1]);
      EXPECT_FLOAT_EQ(calcm2tables.Width(j, 1), width[j - 1]);
    }
    // Along the first coordinate: the regular points inside, then the two edge points on
    // the limits; every point of the grid lies in the crenel, so none has occupancy 0.
    const float s = calcm2tables.Start(1, 1), w = calcm2tables.Width(1, 1);
    EXPECT_FLOAT_EQ(record(1, c.grid + 1)[4], s);
    EXPECT_FLOAT_EQ(record(1, c.grid + 2)[4], s + w);
    for (int k = 1; k <= c.grid; ++k) {
      EXPECT_GT(record(1, k)[4], s);
      EXPECT_LT(record(1, k)[4], s + w);
    }
    for (int p = 1; p <= n; ++p) EXPECT_NE(record(1, p)[0], 0.f) << p;
  }
}

TEST(Calcm2Tables, AtomWithoutOccupancyGetsNoPoints) {
  const auto fix = modsf::load();
  modsf::install(fix, {"A1", "A2", "A5"}, 1, 16);
  cm4.Ai(2) = 0.f;
  modsf::tables();
  EXPECT_EQ(cm4sup.AtRecLength(1), 7 + 6);  // the ADP wave
  EXPECT_EQ(cm4sup.AtRecLength(2), 0);
  // A1 fills points 1..16, so the empty atom starts at 17 and, adding nothing, leaves 17 to the
  // next atom too. The records follow the same rule: 16 points of 13 words put both starts at 209.
  EXPECT_EQ(calcm2tables.PointFirst(2), 17);
  EXPECT_EQ(calcm2tables.PointFirst(3), 17);
  EXPECT_EQ(cm4sup.AtRecFirst(3), cm4sup.AtRecFirst(2));
  EXPECT_EQ(cm4sup.AtRecFirst(2), 1 + 16 * 13);
  EXPECT_EQ(calcm2tables.NPoints, 32);
}

TEST(Calcm2Tables, SawToothRunsAcrossItsInterval) {
  const auto fix = modsf::load();
  modsf::install(fix, {"A3"}, 2, 8);
  modsf::tables();
  ASSERT_EQ(calcm2tables.NPoints, 9 + 2);
  const int first = calcm2tables.PointFirst(1);
  EXPECT_FLOAT_EQ(calcm2tables.Start(1, 1), 0.6f - 0.35f);
  for (int k = 1; k <= 9; ++k) {
    // PointFirst counts from 1 and the saw-tooth arrays from 0, hence first + k - 2.
    const float F = calcm2tables.SawF[first + k - 2];
    EXPECT_NEAR(F, -1.f + 2.f * float(k - 1) / 8.f, 1e-5f) << k;
    EXPECT_FLOAT_EQ(calcm2tables.SawFx[first + k - 2], -1.f / 0.35f);
    // F is (x4 - 0.6) / 0.35 with 0.35 half the width, so its derivative is -1 / 0.35 by the
    // centre and -F / 0.7 by the full width.
    EXPECT_NEAR(calcm2tables.SawFDelta[first + k - 2], -0.5f * F / 0.35f, 1e-5f);
    EXPECT_EQ(record(1, k)[0], 1.f);
  }
  // Displacement: the harmonic wave plus F times the saw-tooth amplitudes.
  const float* r = record(1, 1);
  const float x4 = r[4];
  // At the first point F is -1, which turns the amplitude 0.04 into -0.04.
  const float u1 = 0.012f * std::sin(kTwoPiF * x4) + 0.004f * std::cos(kTwoPiF * x4) - 0.04f;
  EXPECT_NEAR(r[1], u1, 1e-6f);
}

TEST(Calcm2Tables, CommensurateSupercellGivesOnePointPerCell) {
  const auto fix = modsf::load();
  modsf::install(fix, {"A5"}, 1, 32);
  commen.ICommen = 1;
  commen.TZero(1, 1, 1) = 0.1f;
  // These cell counts replace the grid of 32 set by install, so they must follow it and precede
  // the tables. Two cells along a give two points, each of weight 0.5.
  klicer.NGrid(1, 1, 1) = 2;
  klicer.NGrid(2, 1, 1) = klicer.NGrid(3, 1, 1) = 1;
  cm4sup.PointWeight(1, 1) = 0.5f;
  savephase();
  modsf::tables();
  ASSERT_EQ(calcm2tables.NPoints, 2);
  // The phase q.x of the undisplaced atom is 0.3235; with the origin 0.1, x4 is 0.4235 in cell 0
  // and 0.7335 in cell 1.
  const float x40 = 0.31f * 0.55f + 0.17f * 0.90f;
  for (int L = 0; L <= 1; ++L) {
    const float* r = record(1, L + 1);
    const float x4 = 0.31f * L + x40 + 0.1f;
    EXPECT_FLOAT_EQ(r[4], x4);
    const float a = kTwoPiF * x4;
    // The cell number L is part of the stored displacement along a.
    EXPECT_NEAR(r[1], L + 0.035f * std::sin(a) + 0.014f * std::cos(a), 1e-6f);
    EXPECT_NEAR(r[2], -0.022f * std::sin(a) + 0.027f * std::cos(a), 1e-6f);
    EXPECT_EQ(r[0], 1.f);
  }
  // The structure factor is the average of the two cells' terms.
  const int h[4] = {1, 2, -1, 1};
  modsf::compute(h, true);
  double A = 0., B = 0.;
  for (int j = 1; j <= symm.NSymm; ++j) {
    const float* R = &symm.SymmRot(1, j, 1, 1);
    int hp[4];
    for (int c = 0; c < 4; ++c) {
      hp[c] = 0;
      // The indices multiply the rotation from the left: c picks the column, k runs down it.
      for (int k = 0; k < 4; ++k) hp[c] += h[k] * int(R[c * 4 + k]);
    }
    double t = 0.;
    for (int k = 0; k < 4; ++k) t += h[k] * symm.SymmTrans(k + 1, j, 1, 1);
    const double S[3] = {hp[0] + 0.31 * hp[3], double(hp[1]), hp[2] + 0.17 * hp[3]};
    const double beta[6] = {0.006, 0.006, 0.005, 0.0002, 0.0001, -0.0002};
    const double T = std::exp(-(beta[0] * S[0] * S[0] + beta[1] * S[1] * S[1] + beta[2] * S[2] * S[2] +
                                2 * beta[3] * S[0] * S[1] + 2 * beta[4] * S[0] * S[2] + 2 * beta[5] * S[1] * S[2]));
    for (int L = 0; L <= 1; ++L) {
      const double x4 = 0.31 * L + 0.31 * 0.55 + 0.17 * 0.90 + 0.1, a = 2 * kPi * x4;
      const double x[3] = {0.55 + L + 0.035 * std::sin(a) + 0.014 * std::cos(a),
                           0.35 - 0.022 * std::sin(a) + 0.027 * std::cos(a),
                           0.90 + 0.018 * std::sin(a) - 0.016 * std::cos(a)};
      // S already contains m q, so only the origin shift 0.1 still needs its own term, multiplied
      // by the transformed satellite index.
      const double phi = 2 * kPi * (S[0] * x[0] + S[1] * x[1] + S[2] * x[2] + hp[3] * 0.1 + t);
      A += 0.5 * 5.803 * T * std::cos(phi);
      B += 0.5 * 5.803 * T * std::sin(phi);
    }
  }
  EXPECT_NEAR(refl.ac, A, 2e-5 * std::hypot(A, B) + 1e-5);
  EXPECT_NEAR(refl.bc, B, 2e-5 * std::hypot(A, B) + 1e-5);
}

TEST(Calcm2Tables, FullTablesStopWithTheMessage) {
  const auto fix = modsf::load();
  struct Case {
    int d, grid;
    const char* text;
  } cases[] = {
      // 87 words per point (ADP and all anharmonic kinds modulated) on 87 x 87 points.
      {2, 87, "the maximum number of 650000 parameters for integration exceeded"},
      // 37^3 points, 7 words each.
      {3, 37, "the maximum number of 50000 integration points exceeded"},
  };
  // Each grid is the smallest that overflows, and trips only its own limit: 87 x 87 x 87 = 658503
  // words on just 7569 points, while 86 x 86 x 87 = 643452 would fit; 37 cubed = 50653 points need
  // only 354571 words, and 36 cubed = 46656 would fit.
  for (const Case& c : cases) {
    modsf::install(fix, {"A5"}, 1, c.grid);
    if (c.d == 2) {
      cm4.AdpType(1) = 6;
      // One wave each for the ADP and the third- to sixth-order tensors adds 6 + 10 + 15 + 21 + 28
      // = 80 words to the basic 7.
      for (int kind = 3; kind <= 7; ++kind) cm4.NWave(1, kind) = 1;
    }
    setdimension(c.d, 1, c.grid);
    consolecapturestart();
    modsf::tables();
    const std::string out = consolecapturestop();
    EXPECT_EQ(units.ErrFlag, 3);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(out.find("Select a smaller grid or use Bessel method"), std::string::npos) << out;
  }
  // The flag is global and would otherwise stay set for later tests in the same process.
  units.ErrFlag = 0;
}
