// The powder profile pass on 1, 2, 3 and 4 threads: the profile, the normal equations, the
// R factors and the bytes of .prf, .m90, .m80 and .l99 are the same whatever the number of
// threads. Two large cells give more reflections than the ring files before it reuses its
// slots, and more per block of points than a block may release, so that the blocks end both
// when full and at their release limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/blocks/konst.h"
#include "powderpass_scratch.h"
#include "refine/commands/kdoco.h"

using namespace vorn;
using powderpass::Pattern;
using powderpass::PowderPassTest;

namespace {

struct Outcome {
  std::vector<float> yc;
  std::vector<double> a, b;
  std::vector<float> r;
  std::vector<std::string> files;
};

std::string bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every reflection of the cell (a, b, c, beta of a b-unique cell) below 2theta 100 degrees,
// with sin(theta)/lambda.
std::vector<std::pair<double, powderpass::Reflection>> cellreflections(const double* cell, int phase, double lambda) {
  const double beta = cell[4] * kToRad, s2b = std::sin(beta) * std::sin(beta);
  const double smax = std::sin(50. * kToRad) / lambda;
  std::vector<std::pair<double, powderpass::Reflection>> out;
  for (int h = 0; h <= 40; ++h)
    for (int k = 0; k <= 40; ++k)
      for (int l = -40; l <= 40; ++l) {
        if (h == 0 && k == 0 && l <= 0) continue;
        const double q = h * h / (cell[0] * cell[0] * s2b) + k * k / (cell[1] * cell[1]) +
                         l * l / (cell[2] * cell[2] * s2b) - 2. * h * l * std::cos(beta) / (cell[0] * cell[2] * s2b);
        const double s = 0.5 * std::sqrt(q);
        if (s >= smax) continue;
        const double f2 = 50. + double((h * 37 + k * 11 + (l + 40) * 7) % 400);
        out.push_back({s, {{h, k, l}, 1 + (h + k + l + 80) % 4, f2, phase}});
      }
  return out;
}

class PowderThreadsTest : public PowderPassTest {
 protected:
  void SetUp() override {
    PowderPassTest::SetUp();
    Pattern pat = powderpass::patterns().at("twophase");
    const double cubic[6] = {17.9, 17.9, 17.9, 90., 90., 90.};
    const double mono[6] = {13.4, 15.1, 17.3, 90., 101.3, 90.};
    std::copy(cubic, cubic + 6, pat.phases[0].cell);
    std::copy(mono, mono + 6, pat.phases[1].cell);
    std::vector<std::pair<double, powderpass::Reflection>> all = cellreflections(cubic, 1, pat.lambda2);
    for (const auto& r : cellreflections(mono, 2, pat.lambda2)) all.push_back(r);
    std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // Every third one is enough to fill the ring several times over.
    pat.refl.clear();
    for (size_t k = 0; k < all.size(); k += 3) pat.refl.push_back(all[k].second);
    nrefl = static_cast<int>(pat.refl.size());
    pat.points.clear();
    for (int i = 0; i < 6000; ++i) pat.points.push_back({5.0 + 0.0158 * i, 1., 1., 1.});
    install(pat);
    // The profile of a closing pass, a little perturbed, is the observed one; a skipped range
    // and a few points without counts.
    EXPECT_EQ(run(true), 0);
    unsquare();
    for (int i = 1; i <= pwdp.NPnts; ++i) {
      pwdp.YoPwd(i) = std::max(pwdp.YcPwd(i) * (1.f + 0.03f * std::sin(0.37f * float(i))), 1.f);
      pwdp.YsPwd(i) = 0.f;
      if (i % 997 == 0) pwdp.YoPwd(i) = 0.f;
    }
    pwdc.NSkip = 1;
    pwdc.SkipLow(1) = 60.f;
    pwdc.SkipHigh(1) = 61.f;
    for (int i = 1; i <= pwdp.NPnts; ++i)
      if (pwdp.DegPwd(i) >= 60.f && pwdp.DegPwd(i) <= 61.f) pwdp.YoPwd(i) = -pwdp.YoPwd(i);
    std::vector<int> refined = {1, scal.FracBase + 1, pwdparameterkey(pwdc.IShiftPwd, 1, 1),
                                pwdparameterkey(pwdc.IBackgPwd, 1, 1), pwdparameterkey(pwdc.IBackgPwd, 2, 1)};
    for (int p = 1; p <= 2; ++p) {
      refined.push_back(pwdparameterkey(pwdc.ICellPwd, 1, p));
      for (int i : {1, 3}) refined.push_back(pwdparameterkey(pwdc.IGaussPwd, i, p));
      refined.push_back(pwdparameterkey(pwdc.ILorentzPwd, 1, p));
    }
    for (int k : refined) keys.Key(k) = 1;
    npcom.KiEndMain = KiPwdLast + 1;
    npcom.NPar = npcom.NParPos = static_cast<int>(refined.size());
  }
  void TearDown() override {
    normeq.NThreads = 1;
    PowderPassTest::TearDown();
  }

  // Structure places besides: more parameters than one tile of the normal equations holds
  // (their derivatives are nought without atoms).
  void manyparameters() {
    for (int i = 0; i < 60; ++i) keys.Key(KiAtFirst + i) = 1;
    npcom.KiEndMain = KiAtFirst + 100;
    npcom.NPar = npcom.NParPos = npcom.NPar + 60;
  }

  Outcome passes(int nthreads) {
    normeq.NThreads = nthreads;
    Outcome o;
    EXPECT_EQ(run(true), 0);
    unsquare();
    for (int i = 1; i <= pwdp.NPnts; ++i) o.yc.push_back(pwdp.YcPwd(i));
    o.r = {rfact.PwdRp, rfact.RwLast, rfact.PwdcRp, rfact.PwdcRwp, npcom.GOFAll};
    for (const char* f : {"run.prf", "run.m90", "run.m80", "run.l99"}) o.files.push_back(bytes(f));
    normeqreset(npcom.NPar);
    EXPECT_EQ(run(false), 0);
    unsquare();
    for (int i = 1; i <= pwdp.NPnts; ++i) o.yc.push_back(pwdp.YcPwd(i));
    o.a = normeq.A;
    o.b = normeq.b;
    for (float v : {rfact.PwdRp, rfact.RwLast, npcom.GOFAll}) o.r.push_back(v);
    o.files.push_back(bytes("run.l99"));
    normeq.NThreads = 1;
    return o;
  }

  void samebits();

  int nrefl = 0;
};

TEST_F(PowderThreadsTest, PassesGiveTheSameBitsOnAnyThreadCount) {
  // The ring files them all in its slots once and then again.
  ASSERT_GT(nrefl, MaxPwdSlotStore);
  for (bool many : {false, true}) {
    SCOPED_TRACE(many ? "many parameters" : "powder parameters");
    if (many) manyparameters();
    ASSERT_EQ(normeqtasks(npcom.NPar) > 2, many);
    samebits();
  }
}

void PowderThreadsTest::samebits() {
  const Outcome one = passes(1);
  // The passes did their work: a profile with peaks, sums in the equations and the lists.
  ASSERT_EQ(one.files.size(), 5u);
  for (const std::string& f : one.files) EXPECT_GT(f.size(), 1000u);
  EXPECT_GT(std::count_if(one.b.begin(), one.b.end(), [](double v) { return v != 0.; }), 10);
  EXPECT_GT(one.r[0], 0.5f);
  for (int nt : {2, 3, 4}) {
    const Outcome o = passes(nt);
    EXPECT_TRUE(o.yc == one.yc) << nt << " threads";
    EXPECT_TRUE(o.a == one.a) << nt << " threads";
    EXPECT_TRUE(o.b == one.b) << nt << " threads";
    EXPECT_TRUE(o.r == one.r) << nt << " threads";
    const char* names[5] = {".prf", ".m90", ".m80", ".l99 of the closing pass", ".l99 of the derivative pass"};
    for (size_t f = 0; f < o.files.size(); ++f)
      EXPECT_TRUE(o.files[f] == one.files[f]) << nt << " threads, " << names[f];
  }
}

}  // namespace
