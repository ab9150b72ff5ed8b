/*
 * Checks setmet on reference cells, on cells worked out by hand and on input it must reject. Every
 * test clears the global model blocks with freshmodel, writes a cell and, where needed, a
 * dimension, modulation vector, W matrix or supercell straight into them, then calls runsetmet and
 * reads the results back from the same globals. As that state is shared, the reset has to come
 * before the inputs, and the inputs before the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "crystal/basic.h"
#include "crystal/metrics/setmet.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "crystal/refcells.h"

using namespace vorn;

namespace {

// The two assignments follow the resets, which rewrite the same blocks. KPhase names the phase
// setmet works on; tests of composites raise NComp to 2 after this call.
void freshmodel() {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  metrics.KPhase = 1;
  comp.NComp = 1;
}

// Lengths go to elements 1 to 3 and angles in degrees to 4 to 6, for part 1 only. Nothing derived
// from the cell changes until setmet runs.
void setcell(float a, float b, float c, float al, float be, float ga, int phase = 1) {
  const float cell[6] = {a, b, c, al, be, ga};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, phase) = cell[i - 1];
}

// The three numbers must agree: nd = 4 gives one internal dimension and 16 elements in an nd x nd
// matrix.
void setdim(int nd) {
  modul.NDim = nd;
  modul.NDimI = nd - 3;
  modul.NDimQ = nd * nd;
}

// W of part 2 of phase 1 from its rows.
void setw(int nd, const float* rows) {
  // WMat is stored by columns while the argument is by rows. With nd = 4, row 1 column 4 is read
  // from rows[3] and lands in slot 13.
  for (int i = 1; i <= nd; ++i)
    for (int j = 1; j <= nd; ++j) comp.WMat((j - 1) * nd + i, 2, 1) = rows[(i - 1) * nd + j - 1];
}

// Runs setmet and returns what went to the console.
std::string runsetmet() {
  // The capture encloses setmet alone, so the returned text is what that call printed. The input
  // is cleared afterwards so that it does not reach the next run.
  consolesetinput("");
  consolecapturestart();
  setmet(0);
  std::string out = consolecapturestop();
  consoleclearinput();
  return out;
}

}  // namespace

TEST(Setmet, AgreesWithGemmiForReferenceCells) {
  const auto& cells = refcells();
  ASSERT_EQ(cells.size(), 500u);
  // One reset serves all the cells, so each run works over the results of the previous one and a
  // value left unrefreshed shows as a mismatch.
  freshmodel();
  for (const RefCell& r : cells) {
    setcell(float(r.cell[0]), float(r.cell[1]), float(r.cell[2]), float(r.cell[3]),
            float(r.cell[4]), float(r.cell[5]));
    // A message or an error ends the test here, because the comparisons below would then read
    // results that do not belong to this cell.
    ASSERT_EQ(runsetmet(), "");
    ASSERT_EQ(units.ErrFlag, 0);
    SCOPED_TRACE(testing::Message() << r.cell[0] << " " << r.cell[1] << " " << r.cell[2] << " "
                                    << r.cell[3] << " " << r.cell[4] << " " << r.cell[5]);
    EXPECT_NEAR(metrics.CellVolume(1, 1), r.volume, 1e-5 * r.volume);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(metrics.CellRec(i, 1, 1), r.rec[i - 1], 1e-5 * r.rec[i - 1]);
    // Elements 4 to 6 of the reciprocal cell are cosines, which can be near zero, so the bound is
    // absolute and not relative.
    for (int i = 4; i <= 6; ++i) EXPECT_NEAR(metrics.CellRec(i, 1, 1), r.rec[i - 1], 2e-6);
    double omax = 0, fmax = 0;
    // The largest element sets the scale of the tolerance, since a bound relative to each element
    // would be hopelessly tight for those that are zero or nearly so.
    for (int k = 0; k < 9; ++k) {
      omax = std::max(omax, std::fabs(r.orth[k]));
      fmax = std::max(fmax, std::fabs(r.frac[k]));
    }
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(metrics.OrthoMat(i, j, 1, 1), r.orth[(i - 1) * 3 + j - 1], 1e-5 * omax);
        EXPECT_NEAR(metrics.OrthoMatInv(i, j, 1, 1), r.frac[(i - 1) * 3 + j - 1], 1e-5 * fmax);
        // G = O^T O and G* = F F^T from gemmi's matrices.
        double g = 0, gs = 0;
        for (int k = 0; k < 3; ++k) {
          g += r.orth[k * 3 + i - 1] * r.orth[k * 3 + j - 1];
          gs += r.frac[(i - 1) * 3 + k] * r.frac[(j - 1) * 3 + k];
        }
        // A metric element is a sum of products of two matrix elements, so its error scales with
        // the square of the largest one.
        EXPECT_NEAR(metrics.MetricDir(i, j, 1, 1), g, 1e-5 * omax * omax);
        EXPECT_NEAR(metrics.MetricRec(i, j, 1, 1), gs, 1e-5 * fmax * fmax);
      }
    }
    EXPECT_NEAR(metrics.CellVolOverABC(1), r.volume / (r.cell[0] * r.cell[1] * r.cell[2]), 1e-5);
  }
}

// The cosine of a rounded pi/2 is tiny but not zero in floating point. EXPECT_EQ therefore demands
// that right angles yield true zeros, not just small numbers.
TEST(Setmet, CubicCellHasExactZeros) {
  freshmodel();
  setcell(10, 10, 10, 90, 90, 90);
  runsetmet();
  ASSERT_EQ(units.ErrFlag, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(metrics.CellCos(1, i), 0.f);
    EXPECT_EQ(metrics.CellRec(3 + i, 1, 1), 0.f);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(metrics.MetricDir(i, j, 1, 1), i == j ? 100.f : 0.f);
      EXPECT_FLOAT_EQ(metrics.MetricRec(i, j, 1, 1), i == j ? 0.01f : 0.f);
      EXPECT_EQ(metrics.OrthoMat(i, j, 1, 1), i == j ? 10.f : 0.f);
    }
  }
  EXPECT_FLOAT_EQ(metrics.CellVolume(1, 1), 1000.f);
  // With a = 10 the reciprocal lengths are 0.1: the first three coefficients are 0.01 / 4 = 1/400,
  // and all six factors share the product a*_i a*_j = 1/100.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FLOAT_EQ(metrics.SinThLCoef(k, 1, 1), k <= 3 ? 1.f / 400 : 0.f);
    // The off-diagonal factors carry no cosine.
    EXPECT_FLOAT_EQ(metrics.UToBetaFactor(k, 1, 1), kTwoPiSqF / 100);
  }
  EXPECT_FLOAT_EQ(metrics.CellRecVolInv(1), 1.f);
  // Part 1 gets unit W and Z.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(comp.ZMat(i, j, 1, 1), i == j ? 1.f : 0.f);
}

TEST(Setmet, MonoclinicCell) {
  freshmodel();
  setcell(5, 6, 7, 90, 100, 90);
  runsetmet();
  // cos 100 degrees is about -0.174, so c leans towards -a and element (1, 3) is about -1.22,
  // while the reciprocal cosine has the opposite sign, +0.174.
  const double beta = 100.0 * kPi / 180.0;
  EXPECT_NEAR(metrics.CellVolume(1, 1), 5 * 6 * 7 * std::sin(beta), 1e-3);
  EXPECT_NEAR(metrics.OrthoMat(1, 3, 1, 1), 7 * std::cos(beta), 1e-5);
  EXPECT_EQ(metrics.OrthoMat(2, 3, 1, 1), 0.f);
  EXPECT_NEAR(metrics.OrthoMat(3, 3, 1, 1), 7 * std::sin(beta), 1e-5);
  EXPECT_NEAR(metrics.CellRec(5, 1, 1), -std::cos(beta), 1e-6);
  EXPECT_EQ(metrics.CellRec(4, 1, 1), 0.f);
  EXPECT_EQ(metrics.CellRec(6, 1, 1), 0.f);
}

TEST(Setmet, ImpossibleCellIsAnError) {
  freshmodel();
  // Two angles of 30 degrees cannot span a third of 100. The squared volume factor 1 - 0.75 - 0.75
  // - 0.03 - 0.26 is about -0.79, which has no real root.
  setcell(5, 5, 5, 30, 30, 100);
  const std::string out = runsetmet();
  EXPECT_NE(out.find("Error - wrong cell parameters"), std::string::npos) << out;
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST(Setmet, CompositePartWithSwappedAxes) {
  freshmodel();
  setcell(5, 6, 7, 80, 95, 110);
  comp.NComp = 2;
  // This W exchanges the first and third axes, so a changes places with c and alpha with gamma. It
  // is its own inverse, which is why Z and the inverse of W are both compared with it below.
  const float swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  setw(3, swap);
  runsetmet();
  ASSERT_EQ(units.ErrFlag, 0);
  const float want[6] = {7, 6, 5, 110, 95, 80};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(metrics.CellDir(i, 2, 1), want[i - 1], 2e-4) << i;
  // The exchange has determinant -1, yet the volume of part 2 must come out positive and equal to
  // that of part 1.
  EXPECT_NEAR(metrics.CellVolume(2, 1), metrics.CellVolume(1, 1), 1e-3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(comp.ZMat(i, j, 2, 1), swap[(i - 1) * 3 + j - 1]);
      EXPECT_EQ(comp.WMatInv((j - 1) * 3 + i, 2, 1), swap[(j - 1) * 3 + i - 1]);
    }
}

TEST(Setmet, ModulatedCompositeWithCommensurateSection) {
  // Part 2 has a*_2 = q, its modulation vector is a*_1: q_2 = (1/sigma, 0, 0).
  freshmodel();
  setdim(4);
  setcell(4, 6, 7, 90, 90, 90);
  const float sigma = 1.f / 3;
  modul.QVec(1, 1, 1, 1) = sigma;
  comp.NComp = 2;
  const float w[16] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  setw(4, w);
  commen.ICommen = 1;
  commen.NCommen(1, 1, 1) = 3;
  commen.NCommen(2, 1, 1) = 1;
  commen.NCommen(3, 1, 1) = 1;
  commen.TZero(1, 1, 1) = 0.25f;
  runsetmet();
  ASSERT_EQ(units.ErrFlag, 0);
  // The first reciprocal axis of part 2 is q, of length sigma / 4 = 1/12, so its direct axis is
  // 12.
  EXPECT_NEAR(metrics.CellDir(1, 2, 1), 4 / sigma, 1e-4);
  EXPECT_NEAR(metrics.CellDir(2, 2, 1), 6, 1e-5);
  EXPECT_NEAR(metrics.CellDir(6, 2, 1), 90, 1e-5);
  EXPECT_NEAR(modul.QVec(1, 1, 2, 1), 1 / sigma, 1e-5);
  EXPECT_NEAR(modul.QVec(2, 1, 2, 1), 0, 1e-7);
  // Three cells of 4 along a in part 1 span the same 12 as one cell of part 2, so the supercell
  // count falls from 3 to 1.
  EXPECT_EQ(commen.NCommen(1, 2, 1), 1);
  EXPECT_EQ(commen.NCommenTotal(1, 1), 3);
  EXPECT_EQ(commen.NCommenTotal(2, 1), 1);
  EXPECT_EQ(commen.QPeriod(1, 1, 1), 3);
  EXPECT_EQ(commen.QPeriod(1, 2, 1), 1);
  // t_2 = x_2,4 - q_2 . x_2 for x = (0, 0, 0, t): x_2 = (t, 0, 0, 0).
  EXPECT_NEAR(commen.TZero(1, 2, 1), -0.25f / sigma, 1e-5);
  // Superspace metric of part 1: q.G*.q and G*.q.
  EXPECT_NEAR(metrics.MetricRecSuper(16, 1), sigma * sigma / 16, 1e-7);
  // Slots 13 and 4 are elements (1, 4) and (4, 1) by columns, both sigma a*^2 = 1/48. Slot 14 is
  // (2, 4), zero because q has no component along b*.
  EXPECT_NEAR(metrics.MetricRecSuper(13, 1), sigma / 16, 1e-7);
  EXPECT_NEAR(metrics.MetricRecSuper(4, 1), sigma / 16, 1e-7);
  EXPECT_EQ(metrics.MetricRecSuper(14, 1), 0.f);
}

// The period is the smallest whole j for which every component of j q is an integer. For q =
// (0.25, 0.5, 0) that is 4, giving (1, 2, 0); for q = 0 it is 1.
TEST(Setmet, PeriodOfTheModulationVector) {
  struct Case {
    float q[3];
    int ncommen[3];
    int period;
  };
  const Case cases[] = {{{1.f / 3, 0, 0}, {3, 1, 1}, 3},
                        {{0, 0, 0}, {3, 1, 1}, 1},
                        {{0.5f, 0, 0}, {4, 1, 1}, 2},  // ties keep the smallest j
                        {{0.25f, 0.5f, 0}, {4, 2, 1}, 4},
                        {{0, 0, 0.4f}, {1, 1, 5}, 5}};
  for (const Case& c : cases) {
    freshmodel();
    setdim(4);
    setcell(5, 5, 5, 90, 90, 90);
    commen.ICommen = 1;
    for (int i = 1; i <= 3; ++i) {
      modul.QVec(i, 1, 1, 1) = c.q[i - 1];
      commen.NCommen(i, 1, 1) = c.ncommen[i - 1];
    }
    runsetmet();
    EXPECT_EQ(commen.QPeriod(1, 1, 1), c.period) << c.q[0] << " " << c.q[1] << " " << c.q[2];
  }
}

TEST(Setmet, BadWMatricesOfASecondPart) {
  struct Case {
    int nd;
    float w[16];
    const char* text;
  };
  // In the first matrix rows 1 and 3 are equal, so its determinant is zero.
  const Case cases[] = {
      {3, {1, 0, 0, 0, 1, 0, 1, 0, 0}, "Error - the W-matrix is singular"},
      // W regular, but a*_2 = q = 0.
      {4, {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, "Error - the W-matrix is incorrect"},
  };
  for (const Case& c : cases) {
    freshmodel();
    setdim(c.nd);
    setcell(5, 6, 7, 90, 90, 90);
    comp.NComp = 2;
    // A three-dimensional case fills only 9 of the 16 slots, and setw reads just nd * nd of them.
    setw(c.nd, c.w);
    const std::string out = runsetmet();
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(out.find("2nd composite part"), std::string::npos) << out;
    EXPECT_EQ(units.ErrFlag, 1);
  }
}

TEST(Setmet, FrozenMetricTensorsStayBitIdentical) {
  freshmodel();
  setcell(5, 6, 7, 80, 95, 110);
  comp.NComp = 2;
  const float swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  setw(3, swap);
  runsetmet();
  // The whole block is copied before the second run, which works in the same global.
  Metrics before = metrics;
  setcell(5.2f, 6.1f, 7.3f, 82, 96, 109);
  metrics.UpdateMetricTensors = 0;
  runsetmet();
  ASSERT_EQ(units.ErrFlag, 0);
  for (int part = 1; part <= 2; ++part) {
    // 36 bytes are the nine floats of one 3 x 3 matrix; comparing bytes rules out even a
    // recomputation that differs in the last bit.
    EXPECT_EQ(std::memcmp(&before.MetricDir(1, 1, part, 1), &metrics.MetricDir(1, 1, part, 1), 36), 0);
    EXPECT_EQ(std::memcmp(&before.MetricRec(1, 1, part, 1), &metrics.MetricRec(1, 1, part, 1), 36), 0);
    EXPECT_EQ(std::memcmp(&before.OrthoMat(1, 1, part, 1), &metrics.OrthoMat(1, 1, part, 1), 36), 0);
  }
  // Part 1's reciprocal cell follows the new cell; part 2 comes from the frozen tensors.
  EXPECT_NE(metrics.CellRec(1, 1, 1), before.CellRec(1, 1, 1));
  EXPECT_NE(metrics.SinThLCoef(1, 1, 1), before.SinThLCoef(1, 1, 1));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(metrics.CellDir(i, 2, 1), before.CellDir(i, 2, 1));
  // The flag is global, so it is set back for whatever runs next in this process.
  metrics.UpdateMetricTensors = 1;
}

TEST(Setmet, OtherPhasesUntouched) {
  freshmodel();
  // The cell goes to phase 2 only, and KPhase = 2 directs setmet there. Phase 1 must keep the
  // zeros of the reset, while phase 2 gets 8^3 = 512.
  setcell(8, 8, 8, 90, 90, 90, 2);
  metrics.KPhase = 2;
  runsetmet();
  metrics.KPhase = 1;
  EXPECT_FLOAT_EQ(metrics.CellVolume(1, 2), 512.f);
  EXPECT_EQ(metrics.CellVolume(1, 1), 0.f);
  EXPECT_EQ(metrics.MetricDir(1, 1, 1, 1), 0.f);
}
