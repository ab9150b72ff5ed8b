// Riding methyl hydrogens on a modulated carbon: the positions and waves that the fit gives,
// against numpy placements on the modulated atoms and a numpy fit over the same grid
// (tools/ref/newh_modulated_numpy.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/konst.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

// Lines of the reference file by case: "exact" t and nine coordinates; "crenel", "full"
// per hydrogen x, sine and cosine amplitudes.
std::map<std::string, std::vector<std::vector<double>>> reference() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/editm40/newh_modulated_numpy.txt");
  std::map<std::string, std::vector<std::vector<double>>> out;
  std::string l, current;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    if (std::isalpha(static_cast<unsigned char>(l[0]))) {
      current = l;
      continue;
    }
    std::istringstream s(l);
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    out[current].push_back(v);
  }
  return out;
}

struct Wave {
  float x[3], us[3], uc[3];
};

class ModulatedMethyl : public ::testing::Test {
 protected:
  // scale multiplies the amplitudes; crenel makes O1 a crenel atom (centre 0.2, width 0.6);
  // waves false leaves N1 and O1 without positional waves and C1 with zero amplitudes.
  void build(float scale, bool crenel, bool waves = true) {
    em40test::resetmodel();
    resetkeepc();
    modul.NDim = 4;
    modul.NDimI = 1;
    modul.NDimQ = 16;
    modul.NDimPhase(1) = 4;
    em40test::cell("8 9 10 90 95 90");
    const float q[3] = {0.31f, 0.f, 0.27f};
    for (int i = 1; i <= 3; ++i) modul.QVec(i, 1, 1, 1) = q[i - 1];
    vorn::waves.KWave(1, 1, 1) = 1;
    em40test::operators({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    const Wave at[3] = {{{0.30f, 0.25f, 0.40f}, {0.0006f, -0.0004f, 0.0005f}, {-0.0003f, 0.0005f, 0.0002f}},
                        {{0.45f, 0.30f, 0.45f}, {0.0004f, 0.0006f, -0.0003f}, {0.0005f, -0.0002f, 0.0004f}},
                        {{0.55f, 0.42f, 0.40f}, {-0.0005f, 0.0003f, 0.0006f}, {0.0002f, 0.0004f, -0.0005f}}};
    const char* names[6] = {"C1", "N1", "O1", "H1", "H2", "H3"};
    for (int i = 1; i <= 6; ++i) {
      const Wave& w = at[i <= 3 ? i - 1 : 0];
      const bool own = waves || i == 1 || i > 3;
      const int nocc = i == 3 && crenel ? 1 : 0;
      em40test::addatom(i, names[i - 1], 1, 0, 0, {nocc, own ? 1 : 0, 0, 0, 0, 0, 0});
      for (int l = 1; l <= 3; ++l) {
        cm4.AtX(l, i) = w.x[l - 1];
        cm4.PosSin(l, 1, i) = waves ? scale * w.us[l - 1] : 0.f;
        cm4.PosCos(l, 1, i) = waves ? scale * w.uc[l - 1] : 0.f;
      }
    }
    if (crenel) {
      cm4.ModFun(3, 1) = 1;
      cm4.A0(3) = 0.6f;
      cm4.OccSin(1, 3) = 0.2f;
    }
    cm4.NAtIndPart(1) = 6;
    savephase();
    keepc.NKeep = 1;
    keepc.KeepType(1) = 11;
    keepc.KeepNNeigh(1) = 2;
    keepc.KeepNH(1) = 3;
    for (int k = 1; k <= 3; ++k) keepc.KeepAtName(k, 1) = tofield(names[k - 1], 80);
    keepc.KeepAtName(7, 1) = tofield("O1", 80);
    for (int h = 1; h <= 3; ++h) {
      keepc.KeepAtName(7 + h, 1) = tofield(names[2 + h], 80);
      keepc.KeepAt(7 + h, 1) = 3 + h;
    }
    keepc.KeepDist(1) = 0.96f;
    keepc.KeepAngle(1) = 60.f;
  }
  // Modulated position of hydrogen h (slot 3 + h) at t, from its own waves.
  void hydrogen(int h, double t, double* x) {
    const int s = 3 + h;
    float qx[3];
    qbyx(&cm4.AtX(1, s), qx, 1);
    const double a = 2 * kPi * (qx[0] + t);
    for (int l = 1; l <= 3; ++l) x[l - 1] = cm4.AtX(l, s) + std::sin(a) * cm4.PosSin(l, 1, s) + std::cos(a) * cm4.PosCos(l, 1, s);
  }
  static double length(const double* d) {
    double s = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += d[i - 1] * metrics.MetricDir(i, j, 1, 1) * d[j - 1];
    return std::sqrt(s);
  }
};

TEST_F(ModulatedMethyl, WavesFollowThePlacementOnTheModulatedAtoms) {
  const auto ref = reference();
  ASSERT_EQ(ref.at("exact").size(), 50u);
  build(0.5f, false);
  em40setnewh(1);
  EXPECT_EQ(metrics.KPhase, 1);
  double worst = 0;
  for (const auto& row : ref.at("exact")) {
    for (int h = 1; h <= 3; ++h) {
      double x[3], d[3];
      hydrogen(h, row[0], x);
      for (int l = 0; l < 3; ++l) d[l] = x[l] - row[static_cast<size_t>(1 + 3 * (h - 1) + l)];
      worst = std::max(worst, length(d));
    }
  }
  EXPECT_LT(worst, 1e-4);
}

TEST_F(ModulatedMethyl, CrenelRestrictsTheFit) {
  const auto ref = reference();
  for (const char* c : {"crenel", "full"}) {
    SCOPED_TRACE(c);
    build(10.f, std::string(c) == "crenel");
    em40setnewh(1);
    const auto& rows = ref.at(c);
    ASSERT_EQ(rows.size(), 3u);
    for (int h = 1; h <= 3; ++h)
      for (int l = 1; l <= 3; ++l) {
        const auto& r = rows[static_cast<size_t>(h - 1)];
        EXPECT_NEAR(cm4.AtX(l, 3 + h), r[static_cast<size_t>(l - 1)], 3e-6) << h;
        EXPECT_NEAR(cm4.PosSin(l, 1, 3 + h), r[static_cast<size_t>(2 + l)], 3e-6) << h;
        EXPECT_NEAR(cm4.PosCos(l, 1, 3 + h), r[static_cast<size_t>(5 + l)], 3e-6) << h;
      }
  }
  // The two fits differ well beyond that tolerance.
  EXPECT_GT(std::fabs(ref.at("crenel")[1][3] - ref.at("full")[1][3]), 1e-4);
}

TEST_F(ModulatedMethyl, UnmodulatedNeighboursGiveTheStaticPlacement) {
  build(1.f, false, false);
  cm4.PosSin(1, 1, 4) = 0.3f;  // what the copy of the parent brought is replaced
  em40setnewh(1);
  float x0[3], xn[6], xh[9];
  for (int l = 0; l < 3; ++l) {
    x0[l] = cm4.AtX(l + 1, 1);
    xn[l] = cm4.AtX(l + 1, 2);
    xn[3 + l] = cm4.AtX(l + 1, 3);
  }
  em40allbutoneh(x0, xn, xh, 3, 0.96f, 60.f, 1);
  for (int h = 1; h <= 3; ++h)
    for (int l = 1; l <= 3; ++l) {
      EXPECT_NEAR(cm4.AtX(l, 3 + h), xh[3 * (h - 1) + l - 1], 2e-6);
      EXPECT_EQ(cm4.PosSin(l, 1, 3 + h), 0.f);
      EXPECT_EQ(cm4.PosCos(l, 1, 3 + h), 0.f);
    }
}

}  // namespace
