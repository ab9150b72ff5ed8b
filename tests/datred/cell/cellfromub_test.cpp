// The cell from an orientation matrix against cctbx cells of rotated reciprocal bases, and
// its standard uncertainties against a Monte-Carlo spread of the matrix elements.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/cell/cellfromub.h"
#include "datred/cell/drscellfromsub.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

struct Line {
  char kind;
  std::vector<std::vector<double>> parts;
};

std::vector<Line> readref() {
  std::ifstream f(VORN_TEST_DATA "/ref/cellfromub_cctbx.txt");
  std::vector<Line> v;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Line l;
    s >> l.kind;
    l.parts.emplace_back();
    std::string w;
    while (s >> w) {
      if (w == "|") l.parts.emplace_back();
      else l.parts.back().push_back(std::stod(w));
    }
    v.push_back(l);
  }
  return v;
}

TEST(CellFromUB, RotatedReciprocalBasesGiveTheCell) {
  int n = 0;
  for (const auto& l : readref()) {
    if (l.kind != 'U') continue;
    for (int i = 0; i < 9; i++) ormat.UB.data()[i] = static_cast<float>(l.parts[0][i]);
    cellfromub();
    const auto& want = l.parts[1];
    for (int i = 0; i < 3; i++) EXPECT_NEAR(zakladd.cell1(i + 1), want[i], 1e-4) << n;
    for (int i = 3; i < 6; i++) EXPECT_NEAR(zakladd.cell1(i + 1), want[i], 1e-3) << n;
    // G G* = 1 in the current phase.
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) {
        double v = 0.;
        for (int k = 1; k <= 3; k++)
          v += metrics.MetricDir(i, k, 1, metrics.KPhase) * metrics.MetricRec(k, j, 1, metrics.KPhase);
        EXPECT_NEAR(v, i == j ? 1. : 0., 1e-5);
      }
    EXPECT_NEAR(metrics.MetricDir(1, 1, 1, metrics.KPhase), want[0] * want[0], 1e-3 * want[0] * want[0]);
    ++n;
  }
  EXPECT_EQ(n, 8);
}

TEST(CellFromUB, UncertaintiesMatchMonteCarlo) {
  int n = 0;
  for (const auto& l : readref()) {
    if (l.kind != 'S') continue;
    float ub[9], sub[9], scell[6], vol, svol, gs[9], sgs[9];
    for (int i = 0; i < 9; i++) {
      ub[i] = static_cast<float>(l.parts[0][i]);
      sub[i] = static_cast<float>(l.parts[1][i]);
    }
    drscellfromsub(ub, sub, scell, vol, svol, gs, sgs);
    // The elements of G* are propagated exactly to first order.
    const auto& sg = l.parts[3];
    for (int i = 0; i < 9; i++) EXPECT_NEAR(sgs[i], sg[i], 0.1 * sg[i]) << "case " << n << " G* " << i;
    // The cell and the volume carry the elements of the matrix themselves (the elements of G*
    // are correlated): within 10 % of the spread.
    const auto& sd = l.parts[2];
    for (int i = 0; i < 6; i++) EXPECT_NEAR(scell[i], sd[i], 0.1 * sd[i]) << "case " << n << " value " << i;
    EXPECT_NEAR(svol, sd[6], 0.1 * sd[6]) << n;
    // The volume and G* from the matrix itself.
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        double v = 0.;
        for (int k = 0; k < 3; k++) v += double(ub[k + 3 * i]) * ub[k + 3 * j];
        EXPECT_NEAR(gs[i + 3 * j], v, 1e-6 * (gs[0] + gs[4] + gs[8]));
      }
    ++n;
  }
  EXPECT_EQ(n, 5);
}

// A matrix fitted row by row on one normal matrix: its elements covary within each row. The
// s.u. from that covariance against a Monte-Carlo spread over it (numpy, 10^4 draws), the very
// oblique cell included; without the covariance most of them miss it.
TEST(CellFromUB, CovarianceOfTheElementsIsCarriedToTheCell) {
  int n = 0, missedcases = 0;
  for (const auto& l : readref()) {
    if (l.kind != 'C') continue;
    const std::vector<double>&ubv = l.parts[0], &ninv = l.parts[1], &sigma = l.parts[2], &sd = l.parts[3];
    float ub[9], sub[9], scell[6], vol, svol, gs[9], sgs[9];
    double cov[81];
    for (int i = 0; i < 9; i++) ub[i] = static_cast<float>(ubv[i]);
    ubcovariance(ninv.data(), 3, sigma.data(), cov);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) sub[i + 3 * j] = static_cast<float>(sigma[i] * std::sqrt(ninv[4 * j]));
    EXPECT_DOUBLE_EQ(cov[(1 + 3 * 0) * 9 + 1 + 3 * 2], sigma[1] * sigma[1] * ninv[2]);
    EXPECT_EQ(cov[(0 + 3 * 0) * 9 + 1 + 3 * 0], 0.);  // rows independent
    drscellfromsub(ub, sub, scell, vol, svol, gs, sgs, cov);
    for (int i = 0; i < 6; i++) EXPECT_NEAR(scell[i], sd[i], 0.1 * sd[i]) << "case " << n << " value " << i;
    EXPECT_NEAR(svol, sd[6], 0.1 * sd[6]) << n;
    // The same elements taken as independent.
    float alone[6];
    drscellfromsub(ub, sub, alone, vol, svol, gs, sgs);
    bool missed = false;
    for (int i = 0; i < 6; i++) missed = missed || std::fabs(alone[i] - sd[i]) > 0.1 * sd[i];
    missedcases += missed ? 1 : 0;
    ++n;
  }
  EXPECT_EQ(n, 6);
  EXPECT_GE(missedcases, 3);
}

TEST(CellFromUB, OrthogonalCellHasFiniteUncertainties) {
  const float a = 4.f, b = 5.f, c = 8.f;
  float ub[9] = {1 / a, 0, 0, 0, 1 / b, 0, 0, 0, 1 / c};
  for (int i = 0; i < 9; i++) ormat.UB.data()[i] = ub[i];
  cellfromub();
  EXPECT_NEAR(zakladd.cell1(1), a, 1e-5);
  EXPECT_NEAR(zakladd.cell1(3), c, 1e-5);
  for (int i = 4; i <= 6; i++) EXPECT_NEAR(zakladd.cell1(i), 90.f, 1e-4);
  EXPECT_NEAR(metrics.MetricDir(2, 2, 1, metrics.KPhase), b * b, 1e-4);
  EXPECT_NEAR(metrics.MetricDir(1, 2, 1, metrics.KPhase), 0.f, 1e-6);

  float sub[9], scell[6], vol, svol, gs[9], sgs[9];
  for (int i = 0; i < 9; i++) sub[i] = 0.f;
  drscellfromsub(ub, sub, scell, vol, svol, gs, sgs);
  EXPECT_NEAR(vol, a * b * c, 1e-3);
  EXPECT_EQ(svol, 0.f);
  for (float s : scell) EXPECT_EQ(s, 0.f);
  // With s.u. on every element the right angles still get finite s.u. Hand values: s(a) =
  // a^2 s(a*) for the diagonal element alone.
  for (int i = 0; i < 9; i++) sub[i] = 1e-4f;
  drscellfromsub(ub, sub, scell, vol, svol, gs, sgs);
  for (float s : scell) EXPECT_TRUE(std::isfinite(s));
  EXPECT_NEAR(scell[0], a * a * 1e-4, 1e-3 * a * a * 1e-4);
  EXPECT_GT(scell[3], 0.f);
  EXPECT_TRUE(std::isfinite(svol));
}

}  // namespace
