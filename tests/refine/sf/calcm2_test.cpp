// Structure factors of modulated atoms by numerical integration: the (3+1) test structure
// against an independent midpoint integral over explicit images and against the Bessel
// closed form (tools/ref/modsf_numpy.py), for Gauss-Legendre and end-corrected equidistant
// grids; made commensurate, against cctbx on its supercell; the end-correction error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "modsf_model.h"
#include "platform/messages/console.h"
#include "refine/pass/refloop.h"

using namespace vorn;

namespace {

// Largest deviation of A and B over a reference set, relative to its largest |F|.
double deviation(const modsf::RefSet& set, int method, int grid) {
  const auto fix = modsf::load();
  modsf::install(fix, set.atoms, method, grid);
  modsf::tables();
  EXPECT_EQ(units.ErrFlag, 0);
  double fmax = 0., worst = 0.;
  for (const auto& r : set.refl) fmax = std::max(fmax, std::hypot(r[4], r[5]));
  for (const auto& r : set.refl) {
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_EQ(units.ErrFlag, 0);
    const double d = std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax;
    EXPECT_LT(d, 1e-4) << "method " << method << " " << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    worst = std::max(worst, d);
  }
  return worst;
}

}  // namespace

TEST(Calcm2, AgreesWithTheIndependentIntegral) {
  const auto sets = modsf::references();
  ASSERT_EQ(sets.at("all").refl.size(), 525u);
  for (int method : {1, 2}) {
    const double d = deviation(sets.at("all"), method, 32);
    EXPECT_LT(d, 1e-4) << "method " << method;
  }
}

// The start of every pass builds the tables: a structure factor after it equals the
// reference as after the set-up alone.
TEST(Calcm2, ThePassStartBuildsTheTables) {
  const auto sets = modsf::references();
  const auto& set = sets.at("all");
  const auto fix = modsf::load();
  modsf::install(fix, set.atoms, 1, 32);
  calcm2tables.NPoints = 0;
  int nprev = 0;
  refloopnuluj(nprev);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_GT(calcm2tables.NPoints, 0);
  double fmax = 0.;
  for (const auto& r : set.refl) fmax = std::max(fmax, std::hypot(r[4], r[5]));
  for (size_t k = 0; k < set.refl.size(); k += 50) {
    const auto& r = set.refl[k];
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_LT(std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax, 1e-4);
  }
}

// The end-corrected cubic scheme is exact for cubics, not for the trigonometric integrand of
// a full period: on 32 intervals it stays within 1e-4, the Gauss-Legendre sum within 1e-5.
TEST(Calcm2, OneWaveAtomEqualsTheBesselClosedForm) {
  const auto sets = modsf::references();
  EXPECT_LT(deviation(sets.at("onewave"), 1, 32), 1e-5);
  EXPECT_LT(deviation(sets.at("onewave"), 2, 32), 1e-4);
}

// The structure made commensurate (q = c*/2, section t0 = 1/4) against cctbx direct
// summation over all atoms of its supercell (tools/ref/modsf_commen_cctbx.py).
TEST(Calcm2, CommensurateEqualsTheSupercellSum) {
  const auto fix = modsf::load();
  modsf::install(fix, {}, 1, 32);
  const float q[3] = {0.f, 0.f, 0.5f};
  for (int m = 1; m <= 3; ++m) modul.QVec(m, 1, 1, 1) = q[m - 1];
  commen.ICommen = 1;
  commen.TZero(1, 1, 1) = 0.25f;
  klicer.NGrid(1, 1, 1) = klicer.NGrid(2, 1, 1) = 1;
  klicer.NGrid(3, 1, 1) = 2;
  cm4sup.PointWeight(1, 1) = 0.5f;
  // The reference has no C111 terms.
  cm4.C3(1, 4) = cm4.C3Sin(1, 1, 4) = cm4.C3Cos(1, 1, 4) = 0.f;
  savephase();
  modsf::tables();
  ASSERT_EQ(units.ErrFlag, 0);
  const auto lines = vorntest::reflines("modsf_commen_cctbx.txt");
  ASSERT_EQ(lines.size(), 525u);
  double fmax = 0.;
  for (const auto& line : lines) {
    const auto r = vorntest::numbers(line);
    fmax = std::max(fmax, std::hypot(r[4], r[5]));
  }
  for (const auto& line : lines) {
    const auto r = vorntest::numbers(line);
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_NEAR(refl.ac, r[4], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    EXPECT_NEAR(refl.bc, r[5], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
  }
}

// A satellite order above half the grid intervals has no end corrections: the error ends
// the calculation without the ADP message; an order within the grid is fine.
TEST(Calcm2, SatelliteBeyondTheEquidistantGridStopsTheCalculation) {
  const auto fix = modsf::load();
  modsf::install(fix, {"A1"}, 2, 4);
  modsf::tables();
  const int ok[4] = {1, 1, 1, 2}, bad[4] = {1, 1, 1, 3};
  consolecapturestart();
  modsf::compute(ok, true);
  EXPECT_EQ(units.ErrFlag, 0);
  modsf::compute(bad, true);
  const std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("bad arguments to dftcor"), std::string::npos) << out;
  EXPECT_EQ(out.find("unacceptable ADP"), std::string::npos) << out;
  units.ErrFlag = 0;
}
