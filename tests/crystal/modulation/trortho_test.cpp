// Switch between orthogonalised and harmonic parameters: the function itself is kept, the
// round trip gives the coefficients back, keys follow the wave counts, the special wave is
// carried, uncertainties are converted, and the caller's phase is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/modulation/setor.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/modulation/trortho.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

double harmonic(int j, double x) {
  if (j == 1) return 1.;
  const double w = 2 * kPi * (j / 2);  // KWave(1, w) = w
  return j % 2 == 0 ? std::sin(w * x) : std::cos(w * x);
}

// Atom 1 (phase 1) and atom 2 (phase 2): AdpType 2, two positional and two ADP waves in the
// orthogonalised form; both definitions use the functions 1, sin x, cos x, sin 3x, cos 3x.
class TrOrtho : public ::testing::Test {
 protected:
  std::vector<float> saved;

  void SetUp() override {
    resetcm4();
    resetcsm4();
    resetmolecp();
    resetortho();
    resetwaves();
    resetmodul();
    resetmetrics();
    resetcommen();
    resetkeys();
    resetunits();
    resetsymm();
    resetcomp();
    worksp.DelejKontroly = 0;
    consolesetinput("");
    metrics.NPhase = 2;
    for (int p = 1; p <= 2; ++p) {
      modul.NDimPhase(p) = 4;
      for (int k = 1; k <= 32; ++k) waves.KWave(1, k, p) = k;
      modul.QVec(1, 1, 1, p) = 0.3f;
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-0.1f, 0.1f);
    for (int ia = 1; ia <= 2; ++ia) {
      cm4.Atom(ia) = ia == 1 ? "A1      " : "B1      ";
      cm4.AtPhase(ia) = ia;
      cm4.AdpType(ia) = 2;
      cm4.NWave(ia, 2) = cm4.NWave(ia, 3) = 2;
      for (int i = 1; i <= 3; ++i) cm4.AtX(i, ia) = 0.2f + u(rng);
      for (int i = 1; i <= 6; ++i) cm4.Beta(i, ia) = 0.01f + u(rng) / 10.f;
      for (int w = 1; w <= 2; ++w) {
        for (int i = 1; i <= 3; ++i) cm4.PosSin(i, w, ia) = u(rng), cm4.PosCos(i, w, ia) = u(rng);
        for (int i = 1; i <= 6; ++i) cm4.AdpSin(i, w, ia) = u(rng) / 10.f, cm4.AdpCos(i, w, ia) = u(rng) / 10.f;
      }
      ortho.OrthoName(ia) = std::string(cm4.Atom(ia)) + "    ";
      ortho.OrthoX40(ia) = 0.15f;
      ortho.OrthoDelta(ia) = 0.6f;
      for (int f : {1, 2, 3, 6, 7}) ortho.OrthoUse(f, ia) = 1;
    }
    ortho.NOrtho = 2;
    cm4.NAtInd = cm4.NAtAll = 2;
    // Key records of the two atoms, distinct values.
    int next = KeyAtomFirst;
    for (int ia = 1; ia <= 2; ++ia) {
      int e[10];
      const int nw[7] = {0, 2, 2, 0, 0, 0, 0};
      atomkeygroups(2, 0, 0, nw, e);
      cm4.AtParFirst(ia) = next;
      cm4.AtParCount(ia) = e[9];
      for (int k = 0; k < e[9]; ++k) keys.Key(next + k) = 1000 * ia + k;
      next += e[9];
    }
    restorephase(1);
    setor(1, 0);
    ortho.OrthoSwitch = 0;
    restorephase(2);
    saved = snapshot();
  }
  void TearDown() override {
    consoleclearinput();
    worksp.DelejKontroly = 0;
  }
  static std::vector<float> snapshot() {
    std::vector<float> v;
    for (int ia = 1; ia <= 2; ++ia) {
      for (int i = 1; i <= 3; ++i) v.push_back(cm4.AtX(i, ia));
      for (int i = 1; i <= 6; ++i) v.push_back(cm4.Beta(i, ia));
      for (int w = 1; w <= 3; ++w) {
        for (int i = 1; i <= 3; ++i) v.push_back(cm4.PosSin(i, w, ia)), v.push_back(cm4.PosCos(i, w, ia));
        for (int i = 1; i <= 6; ++i) v.push_back(cm4.AdpSin(i, w, ia)), v.push_back(cm4.AdpCos(i, w, ia));
      }
    }
    return v;
  }
  // The modulation of component i of kind (2 position, 3 ADP) of atom ia at x, from the
  // orthonormal functions of the saved orthogonalised coefficients.
  double orthovalue(int ia, int kind, int i, double x) {
    const int n = ortho.OrthoN(ia);
    const int base = (ia - 1) * (9 + 3 * 18);
    const float* a = &ortho.OrthoMat(1, 1, ia);
    const int used[5] = {1, 2, 3, 6, 7};
    double sum = 0.;
    for (int r = 1; r <= n; ++r) {
      // Saved slot r: P0 or the waves, as laid out by snapshot().
      float v;
      if (r == 1) {
        v = saved[base + (kind == 2 ? 0 : 3) + i];
      } else {
        const int w = r / 2;
        const int wbase = base + 9 + (w - 1) * 18 + (kind == 2 ? 0 : 6);
        v = saved[wbase + 2 * i + (r % 2 == 0 ? 0 : 1)];
      }
      for (int l = 1; l <= r; ++l) sum += v * a[(l - 1) * n + r - 1] * harmonic(used[l - 1], x);
    }
    return sum;
  }
};

TEST_F(TrOrtho, HarmonicFormKeepsTheFunction) {
  trortho(0);
  EXPECT_EQ(ortho.OrthoSwitch, 1);
  for (int ia = 1; ia <= 2; ++ia) {
    // Functions 6 and 7 (sin 3x, cos 3x) make three harmonic waves; wave 2 is unused and 0.
    EXPECT_EQ(cm4.NWave(ia, 2), 3);
    EXPECT_EQ(cm4.NWave(ia, 3), 3);
    EXPECT_EQ(cm4.NWaveOrtho(ia, 2), 2);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(cm4.PosSin(i, 2, ia), 0.f);
      EXPECT_EQ(cm4.PosCos(i, 2, ia), 0.f);
    }
    for (double x : {-0.1, 0.05, 0.15, 0.3, 0.44}) {
      for (int i = 0; i < 3; ++i) {
        double h = cm4.AtX(i + 1, ia);
        for (int w = 1; w <= 3; ++w)
          h += cm4.PosSin(i + 1, w, ia) * harmonic(2 * w, x) + cm4.PosCos(i + 1, w, ia) * harmonic(2 * w + 1, x);
        EXPECT_NEAR(h, orthovalue(ia, 2, i, x), 1e-5) << ia << " " << x;
      }
      for (int i = 0; i < 6; ++i) {
        double h = cm4.Beta(i + 1, ia);
        for (int w = 1; w <= 3; ++w)
          h += cm4.AdpSin(i + 1, w, ia) * harmonic(2 * w, x) + cm4.AdpCos(i + 1, w, ia) * harmonic(2 * w + 1, x);
        EXPECT_NEAR(h, orthovalue(ia, 3, i, x), 1e-6) << ia << " " << x;
      }
    }
    EXPECT_FLOAT_EQ(cm4.AtX4(1, ia), 0.3f * cm4.AtX(1, ia));
  }
}

// The keys of each atom follow its new wave counts group by group.
TEST_F(TrOrtho, KeysFollowTheWaveCounts) {
  trortho(0);
  int e[10];
  const int nw[7] = {0, 3, 3, 0, 0, 0, 0};
  atomkeygroups(2, 0, 0, nw, e);
  EXPECT_EQ(cm4.AtParCount(1), e[9]);
  EXPECT_EQ(cm4.AtParFirst(2), KeyAtomFirst + e[9]);
  // Old record: 10, 12 positional, 24 ADP keys and the phason; new: 10, 18, 36 and the phason.
  const int first = KeyAtomFirst;
  EXPECT_EQ(keys.Key(first + 9), 1009);
  EXPECT_EQ(keys.Key(first + 21), 1021);
  EXPECT_EQ(keys.Key(first + 22), 0);
  EXPECT_EQ(keys.Key(first + 28), 1022);
  EXPECT_EQ(keys.Key(first + 51), 1045);
  EXPECT_EQ(keys.Key(first + 52), 0);
  EXPECT_EQ(keys.Key(first + 64), 1046);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(2)), 2000);
  EXPECT_EQ(cm4.KeyIndLast, cm4.AtParFirst(2) + cm4.AtParCount(2) - 1);
}

TEST_F(TrOrtho, RoundTripAndRepeatedCalls) {
  trortho(0);
  trortho(1);
  EXPECT_EQ(ortho.OrthoSwitch, 0);
  const std::vector<float> back = snapshot();
  for (int ia = 1; ia <= 2; ++ia) {
    EXPECT_EQ(cm4.NWave(ia, 2), 2);
    EXPECT_EQ(cm4.NWave(ia, 3), 2);
  }
  // The orthogonalised slots of two waves; the third wave slot is scratch.
  for (std::size_t k = 0; k < back.size(); ++k) {
    const std::size_t local = k % (9 + 3 * 18);
    if (local >= 9 + 2 * 18) continue;
    EXPECT_NEAR(back[k], saved[k], 1e-5) << k;
  }
  // A second call in the same direction changes nothing; with the checks on it says so.
  worksp.DelejKontroly = 1;
  consolecapturestart();
  trortho(1);
  const std::string out = consolecapturestop();
  EXPECT_EQ(snapshot(), back);
  EXPECT_EQ(out, " Warning - chce prepinat ortho, ale ono je jiz prepnuto\n Press enter to continue \n");
  consolecapturestart();
  worksp.DelejKontroly = 0;
  trortho(1);
  EXPECT_EQ(consolecapturestop(), "");
}

TEST_F(TrOrtho, CallersPhaseAndBasicPhaseKept) {
  metrics.KPhaseBasic = 1;
  ASSERT_EQ(metrics.KPhase, 2);
  trortho(0);
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_EQ(metrics.KPhaseBasic, 1);
  trorthos(1);
  EXPECT_EQ(metrics.KPhase, 2);
  EXPECT_EQ(metrics.KPhaseBasic, 1);
}

TEST_F(TrOrtho, NoDefinitionsOnlyFlipTheSwitch) {
  cm4.OrthoSel(1) = cm4.OrthoSel(2) = 0;
  trortho(0);
  EXPECT_EQ(ortho.OrthoSwitch, 1);
  EXPECT_EQ(snapshot(), saved);
}

// One kind with a special wave (kf != 0): the sawtooth parameters follow the converted waves
// in both directions; uncertainties: sqrt of the sum of (s.u. x A)^2.
TEST(TrZor, SpecialWaveAndUncertainties) {
  resetwaves();
  resetmetrics();
  for (int k = 1; k <= 32; ++k) waves.KWave(1, k, 1) = k;
  int use[65] = {1, 1, 1, 0, 0, 1, 1};
  const int n = 5;
  float a[25], ainv[25];
  ASSERT_TRUE(mator(0.f, 0.5f, use, n, a, ainv, 0));
  // Orthogonalised: nw = 3 (two converted waves, the special one in slot 3), m = 5.
  float p0[1] = {0.3f}, s[4] = {0.1f, 0.2f, 0.7f, 0.f}, c[4] = {-0.1f, 0.05f, 0.25f, 0.f};
  float sp0[1] = {0.01f}, ss[4] = {0.02f, 0.03f, 0.5f, 0.f}, sc[4] = {0.04f, 0.05f, 0.6f, 0.f};
  const float v[5] = {0.3f, 0.1f, -0.1f, 0.2f, 0.05f}, sv[5] = {0.01f, 0.02f, 0.04f, 0.03f, 0.05f};
  int nw = 3, nwo = 0;
  trzors(p0, s, c, sp0, ss, sc, 1, 1, nw, nwo, a, use, n);
  EXPECT_EQ(nwo, 3);
  EXPECT_EQ(nw, 4);  // harmonic functions up to 7 (cos 3x), then the special wave
  EXPECT_EQ(s[3], 0.7f);
  EXPECT_EQ(c[3], 0.25f);
  EXPECT_EQ(ss[3], 0.5f);
  EXPECT_EQ(sc[3], 0.6f);
  EXPECT_EQ(s[1], 0.f);
  EXPECT_EQ(c[1], 0.f);
  // Used function r (harmonic 1, 2, 3, 6, 7) holds sum_{l >= r} v(l) A(l, r).
  const int slotfun[5] = {1, 2, 3, 6, 7};
  for (int r = 1; r <= n; ++r) {
    double h = 0., sh = 0.;
    for (int l = r; l <= n; ++l) {
      h += v[l - 1] * a[(r - 1) * n + l - 1];
      sh += std::pow(sv[l - 1] * a[(r - 1) * n + l - 1], 2);
    }
    const int j = slotfun[r - 1];
    const float got = j == 1 ? p0[0] : j % 2 == 0 ? s[j / 2 - 1] : c[(j - 1) / 2 - 1];
    const float gotsu = j == 1 ? sp0[0] : j % 2 == 0 ? ss[j / 2 - 1] : sc[(j - 1) / 2 - 1];
    EXPECT_NEAR(got, h, 1e-6) << r;
    EXPECT_NEAR(gotsu, std::sqrt(sh), 1e-6) << r;
  }
  // And back: trdoor puts the special wave into slot nh = 3 again.
  trdoor(p0, s, c, 1, 1, nw, 3, ainv, use, n);
  EXPECT_EQ(nw, 3);
  EXPECT_NEAR(p0[0], v[0], 1e-5);
  EXPECT_NEAR(s[0], v[1], 1e-5);
  EXPECT_NEAR(c[0], v[2], 1e-5);
  EXPECT_NEAR(s[1], v[3], 1e-5);
  EXPECT_NEAR(c[1], v[4], 1e-5);
  EXPECT_EQ(s[2], 0.7f);
  EXPECT_EQ(c[2], 0.25f);
  // A kind with only the special wave is left alone.
  int one = 1;
  float q0[1] = {1.f}, qs[1] = {2.f}, qc[1] = {3.f};
  trdoor(q0, qs, qc, 1, 1, one, 3, ainv, use, n);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(q0[0], 1.f);
  EXPECT_EQ(qs[0], 2.f);
}

}  // namespace
