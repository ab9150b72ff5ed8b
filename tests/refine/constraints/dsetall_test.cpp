// The derivatives of one observation through the constraints, checked by the chain rule: a
// smooth objective F of the full model (dependent parameters, harmonic waves, supercell
// copies) is differentiated analytically with respect to the full model, carried through
// dsetall, and compared with central differences of F over the refined parameters, the full
// model being rebuilt after each step (apeq, trortho, comexp).
#include "refine/constraints/dsetall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "crystal/modulation/comexp.h"
#include "crystal/model/commen.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/modulation/setor.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/waves.h"
#include "refine/model_scratch.h"
#include "platform/maths/anhk.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/seteq.h"
#include "refine/sf/sfcalc.h"

namespace {

using namespace vorn;

// The value at local place l (1-based, compressed layout) of atom i, or null for a place
// that holds no parameter; the layout follows the atom's current wave counts.
float* place(int i, int l) {
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  if (l == 1) return &cm4.Ai(i);
  if (l <= 4) return &cm4.AtX(l - 1, i);
  if (l <= 10) {
    if (cm4.AdpType(i) <= 1) return l == 5 ? &cm4.Beta(1, i) : nullptr;
    return &cm4.Beta(l - 4, i);
  }
  if (l <= ends[1]) return nullptr;
  if (l <= ends[2]) {
    const int r = l - ends[1];
    if (r == 1) return &cm4.A0(i);
    const int k = r / 2;
    return r % 2 == 0 ? &cm4.OccSin(k, i) : &cm4.OccCos(k, i);
  }
  for (int kind = 2; kind <= 3; ++kind)
    if (l <= ends[kind + 1]) {
      const int nc = anhk.RankComp(kind);
      const int r = l - ends[kind] - 1;
      const int w = r / (2 * nc) + 1, c = r % (2 * nc);
      if (kind == 2) return c < nc ? &cm4.PosSin(c + 1, w, i) : &cm4.PosCos(c - nc + 1, w, i);
      return c < nc ? &cm4.AdpSin(c + 1, w, i) : &cm4.AdpCos(c - nc + 1, w, i);
    }
  if (l <= ends[8]) return nullptr;
  if (l == ends[9] && ends[9] > ends[8]) return &cm4.Phason(i);
  return nullptr;
}

int places(int i) {
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  return ends[9];
}

// Fixed pseudo-random coefficients of the objective.
double coefficient(int i, int l, int which) {
  return std::sin(1.7 * i + 0.37 * l + 2.1 * which) + 0.3 * which;
}

// An atom without occupancy scatters nothing, so F does not depend on it.
bool absent(int i) { return cm4.Ai(i) <= 0.000001f; }

// F = sum over the atoms' parameters of a v + b v^2 + c v v', v' the next parameter.
double objective() {
  double f = 0.;
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    if (absent(i)) continue;
    const int n = places(i);
    for (int l = 1; l <= n; ++l) {
      const float* v = place(i, l);
      if (v == nullptr) continue;
      f += coefficient(i, l, 0) * *v + coefficient(i, l, 1) * *v * *v;
      const float* w = l < n ? place(i, l + 1) : nullptr;
      if (w != nullptr) f += coefficient(i, l, 2) * *v * *w;
    }
  }
  return f;
}

// dF/dv of the full model at the places of the derivative vector.
void gradient() {
  std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    const int n = places(i);
    for (int l = 1; l <= n; ++l) {
      const float* v = place(i, l);
      if (v == nullptr) continue;
      // Whatever stands at the places of an absent atom must not reach other parameters.
      if (absent(i)) {
        derivs.DA[cm4.AtParFirst(i) + l - 1] = 5.f;
        continue;
      }
      double g = coefficient(i, l, 0) + 2. * coefficient(i, l, 1) * *v;
      const float* w = l < n ? place(i, l + 1) : nullptr;
      if (w != nullptr) g += coefficient(i, l, 2) * *w;
      const float* u = l > 1 ? place(i, l - 1) : nullptr;
      if (u != nullptr) g += coefficient(i, l - 1, 2) * *u;
      derivs.DA[cm4.AtParFirst(i) + l - 1] = static_cast<float>(g);
    }
  }
}

// Central difference of F over parameter v of the refined model; rebuild makes the full
// model from the refined one and undo returns to the refined form.
double difference(float* v, const std::function<void()>& rebuild,
                  const std::function<void()>& undo) {
  const float h = 0.01f, v0 = *v;
  *v = v0 + h;
  rebuild();
  const double fp = objective();
  undo();
  *v = v0 - h;
  rebuild();
  const double fm = objective();
  undo();
  *v = v0;
  return (fp - fm) / (2. * h);
}

void expectclose(double analytic, double numeric, const std::string& what) {
  EXPECT_NEAR(analytic, numeric, 1e-4 * std::max(1., std::fabs(numeric))) << what;
}

// An independent atom of part 1.
int atom(const modeltest::AtomSpec& spec) {
  const int i = modeltest::addatom(spec);
  cm4.AtPart(i) = 1;
  return i;
}

class DsetallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeltest::resetall();
    resetequation();
    resetseteq();
    resetortho();
    resetcommen();
    resetwaves();
    resetsymm();
    resetrefinelists();  // restrictions
    resetkeepc();
    units.ErrFlag = 0;
    std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
  }
  void TearDown() override {
    resetcommen();
    resetortho();
    resetequation();
  }
  void phase(int ndim) {
    modeltest::setdim(ndim);
    symm.NSymm = 1;
    for (int i = 1; i <= ndim; ++i) symm.SymmRot((i - 1) * ndim + i, 1, 1, 1) = 1.f;
    metrics.NPhase = 1;
    metrics.KPhase = metrics.KPhaseBasic = 1;
    cm4.AdpInB = 1;  // parameters as stored: apeq makes no U to beta round trip
    savephase();
  }
  // Every place with a parameter gets a value of its own.
  void values() {
    for (int i = 1; i <= cm4.NAtAll; ++i)
      for (int l = 1; l <= places(i); ++l)
        if (float* v = place(i, l))
          *v = static_cast<float>(0.1 + 0.05 * std::cos(0.9 * i + 1.3 * l));
  }
};

TEST_F(DsetallTest, WithoutConstraintsTheVectorIsUnchanged) {
  phase(3);
  atom({"A"});
  atom({"B", 1});
  for (std::size_t k = 0; k < derivs.DA.size(); ++k)
    derivs.DA[k] = std::sin(0.001f * static_cast<float>(k)) * 3.f;
  const std::vector<float> before(derivs.DA.begin(), derivs.DA.end());
  dsetall();
  EXPECT_EQ(std::memcmp(before.data(), derivs.DA.data(), before.size() * sizeof(float)), 0);
}

// One equation: EqDep(i) = const + sum of coefficient x term, by global indices.
void equationof(int i, int dep, std::initializer_list<std::pair<int, float>> terms, float c) {
  equation.EqDep(i) = dep;
  equation.EqConst(i) = c;
  equation.EqOrthoFlag(i) = 0;
  int j = 0;
  for (const auto& t : terms) {
    ++j;
    equation.EqInd(j, i) = t.first;
    equation.EqCoef(j, i) = t.second;
  }
  equation.EqNInd(i) = j;
}

TEST_F(DsetallTest, ChainedEquationsInBothStorageOrdersFollowTheChainRule) {
  phase(3);
  const int a = atom({"A"});
  const int b = atom({"B"});
  const int c = atom({"C", 1});
  auto x = [](int i, int k) { return cm4.AtParFirst(i) + k; };  // k 1..3: x, y, z
  std::vector<float> first;
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order == 0 ? "chain stored in its order" : "chain stored reversed");
    values();
    resetequation();
    // User equations x[B] = 0.5 x[A] + 0.1 and y[C] = 2 x[B] - 0.3 y[A] (the dependent of the
    // first is a term of the second) and x[C] = 0.7 z[A], which reads the dependent of the
    // induced z[A] = x[A] - z[B].
    const int e1 = order == 0 ? 1 : 2, e2 = order == 0 ? 2 : 1;
    equationof(e1, x(b, 1), {{x(a, 1), 0.5f}}, 0.1f);
    equationof(e2, x(c, 2), {{x(b, 1), 2.f}, {x(a, 2), -0.3f}}, 0.f);
    equationof(3, x(c, 1), {{x(a, 3), 0.7f}}, 0.f);
    equationof(4, x(a, 3), {{x(a, 1), 1.f}, {x(b, 3), -1.f}}, 0.f);
    equation.NEqUser = 3;
    equation.NEq = 4;
    apeq(0, 0, 0);
    gradient();
    dsetall();
    const std::vector<int> dependent = {x(b, 1), x(c, 2), x(c, 1), x(a, 3)};
    auto rebuild = [] { apeq(0, 0, 0); };
    auto undo = [] {};
    int checked = 0;
    for (int i : {a, b, c})
      for (int l = 1; l <= places(i); ++l) {
        float* v = place(i, l);
        const int k = cm4.AtParFirst(i) + l - 1;
        if (v == nullptr || std::find(dependent.begin(), dependent.end(), k) != dependent.end())
          continue;
        expectclose(derivs.DA[k], difference(v, rebuild, undo), "parameter " + std::to_string(k));
        ++checked;
      }
    EXPECT_GT(checked, 20);
    if (order == 0) {
      first.assign(derivs.DA.begin(), derivs.DA.end());
    } else {
      for (std::size_t k = 0; k < first.size(); ++k)
        ASSERT_NEAR(first[k], derivs.DA[k], 1e-5f * std::max(1.f, std::fabs(first[k]))) << k;
    }
  }
}

TEST_F(DsetallTest, LongChainsInAnyOrderAndClosedLoops) {
  // y1 = x, y2 = y1, ..., y6 = y5 in a shuffled storage order: x gathers every derivative.
  const int x = KiAtFirst, y = KiAtFirst + 10;
  const int order[6] = {3, 6, 1, 5, 2, 4};
  for (int i = 1; i <= 6; ++i) {
    const int k = order[i - 1];
    equationof(i, y + k, {{k == 1 ? x : y + k - 1, 1.f}}, 0.f);
    derivs.DA[y + k] = static_cast<float>(k);
  }
  equation.NEq = equation.NEqUser = 6;
  derivs.DA[x] = 0.5f;
  dsete(0);
  EXPECT_EQ(derivs.DA[x], 0.5f + 21.f);
  EXPECT_EQ(derivs.DA[y + 1], 1.f + 20.f);
  // A closed loop (y1 = y2, y2 = y1) is broken at the latest stored equation, not followed
  // for ever: y2 passes on first, then y1 with what it got.
  resetequation();
  std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
  equationof(1, y + 1, {{y + 2, 1.f}}, 0.f);
  equationof(2, y + 2, {{y + 1, 1.f}}, 0.f);
  equation.NEq = equation.NEqUser = 2;
  derivs.DA[y + 1] = 1.f;
  derivs.DA[y + 2] = 2.f;
  dsete(0);
  EXPECT_EQ(derivs.DA[y + 1], 3.f);
  EXPECT_EQ(derivs.DA[y + 2], 5.f);
  // An induced equation reading a user dependent (y = x[B] induced, x[B] = x[A] by the user):
  // x[A] gathers both.
  resetequation();
  std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
  equationof(1, y + 2, {{x, 1.f}}, 0.f);      // user: x[B] = x[A]
  equationof(2, y + 1, {{y + 2, 1.f}}, 0.f);  // induced: y = x[B]
  equation.NEqUser = 1;
  equation.NEq = 2;
  derivs.DA[y + 1] = 1.f;
  derivs.DA[y + 2] = 2.f;
  dsete(0);
  EXPECT_EQ(derivs.DA[x], 3.f);
}

TEST_F(DsetallTest, PowderEquationsOnlyWithKindTwo) {
  phase(3);
  equationof(1, KiPwdFirst + 41, {{KiPwdFirst + 42, 1.f}}, 0.f);  // b = a of the first phase
  equation.NEq = equation.NEqUser = 1;
  derivs.DA[KiPwdFirst + 41] = 2.f;
  dsetall();
  EXPECT_EQ(derivs.DA[KiPwdFirst + 42], 0.f);
  dsete(2);
  EXPECT_EQ(derivs.DA[KiPwdFirst + 42], 2.f);
  // Kind 1 takes only the equations marked for the orthogonalised form.
  equation.EqOrthoFlag(1) = 1;
  dsete(0);
  EXPECT_EQ(derivs.DA[KiPwdFirst + 42], 2.f);
}

TEST_F(DsetallTest, OrthogonalisedCrenelAtomFollowsTheChainRule) {
  phase(4);
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  savephase();
  modeltest::AtomSpec spec{"Cr", 2};
  spec.nw[0] = 1;  // the crenel
  spec.nw[1] = 2;  // two orthogonalised positional waves: five functions
  spec.ortho = 1;
  spec.crenel = 1;
  const int ia = atom(spec);
  values();
  cm4.A0(ia) = 0.4f;          // crenel width
  cm4.OccSin(1, ia) = 0.15f;  // and centre
  // Functions 1, sin 1, cos 1, cos 2 and sin 3 (sin 2 not used): the harmonic form needs
  // three waves where the orthogonalised one has two.
  ortho.NOrtho = 1;
  ortho.OrthoN(1) = 5;
  for (int j : {1, 2, 3, 5, 6}) ortho.OrthoUse(j, 1) = 1;
  ASSERT_TRUE(mator(0.15f, 0.4f, &ortho.OrthoUse(1, 1), 5, &ortho.OrthoMat(1, 1, 1),
                    &ortho.OrthoMatInv(1, 1, 1), ia));
  ortho.OrthoSwitch = 0;
  cm4.NWaveOrtho(ia, 2) = 2;
  const int northo = places(ia);
  std::vector<float*> refined;
  for (int l = 1; l <= northo; ++l) refined.push_back(place(ia, l));

  // The pass works on the harmonic form.
  trortho(0);
  ASSERT_EQ(cm4.NWave(ia, 2), 3);
  gradient();
  dsetall();
  std::vector<float> got(derivs.DA.begin() + cm4.AtParFirst(ia),
                         derivs.DA.begin() + cm4.AtParFirst(ia) + places(ia));
  trortho(1);
  ASSERT_EQ(cm4.NWave(ia, 2), 2);
  for (int l = 1; l <= northo; ++l) {
    if (refined[l - 1] == nullptr) continue;
    const double numeric = difference(
        refined[l - 1], [] { trortho(0); }, [] { trortho(1); });
    expectclose(got[l - 1], numeric, "place " + std::to_string(l));
  }
  // The places of the harmonic layout beyond the orthogonalised record are cleared.
  for (std::size_t l = northo; l < got.size(); ++l) EXPECT_EQ(got[l], 0.f) << l;
}

TEST_F(DsetallTest, CommensurateCopiesFollowTheChainRule) {
  phase(4);
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  savephase();
  modeltest::AtomSpec spec{"Fe", 2};
  spec.nw[0] = 1;
  spec.nw[1] = 2;
  spec.nw[2] = 1;
  const int fe = atom(spec);
  modeltest::AtomSpec iso{"O", 1};
  iso.nw[1] = 1;
  const int o = atom(iso);
  values();
  savephase();
  // Two generators: general matrices (the copies only need to be linear in their parents),
  // internal parts +1 and -1, internal translations that give phase factors.
  commen.ICommen = 1;
  commen.NCommenGen = 2;
  for (int j = 1; j <= 2; ++j) {
    const float e = j == 1 ? 1.f : -1.f;
    for (int r = 1; r <= 4; ++r)
      for (int s = 1; s <= 4; ++s)
        commen.CommenGenRot((s - 1) * 4 + r, j, 1, 1) =
            r == 4 || s == 4 ? (r == s ? e : 0.f) : static_cast<float>(std::cos(r + 2.f * s + j));
    for (int r = 1; r <= 3; ++r)
      for (int s = 1; s <= 3; ++s)
        commen.CommenGenRot3(r, s, j, 1, 1) = commen.CommenGenRot((s - 1) * 4 + r, j, 1, 1);
    for (int r = 1; r <= 6; ++r)
      for (int s = 1; s <= 6; ++s)
        commen.CommenGenAdpRot(r, s, j, 1, 1) =
            static_cast<float>(std::sin(r * 0.7f + s * 1.1f + j));
    commen.CommenGenTrans(4, j, 1, 1) = 0.125f * j;
    commen.CommenGenGammaInv(1, 1, j, 1, 1) = static_cast<int>(e);
  }
  savephase();
  commen.CommenSinPhi.assign(static_cast<std::size_t>(MaxAtAll) * MaxCommenGenExp * MaxWave, 0.f);
  commen.CommenCosPhi.assign(commen.CommenSinPhi.size(), 0.f);
  const int nat = cm4.NAtAll;
  auto rebuild = [nat] {
    cm4.NAtAll = nat;
    comexp(commen.CommenSinPhi.data(), commen.CommenCosPhi.data());
  };
  rebuild();
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(cm4.NAtAll, 3 * nat);
  // A copy of zero occupancy takes no part.
  cm4.Ai(cm4.NAtAll) = 0.f;
  gradient();
  dsetall();
  int checked = 0;
  for (int i : {fe, o})
    for (int l = 1; l <= places(i); ++l) {
      float* v = place(i, l);
      if (v == nullptr) continue;
      const double numeric = difference(
          v,
          [&] {
            rebuild();
            cm4.Ai(cm4.NAtAll) = 0.f;
          },
          [] {});
      expectclose(derivs.DA[cm4.AtParFirst(i) + l - 1], numeric,
                  std::string(cm4.Atom(i)) + " place " + std::to_string(l));
      ++checked;
    }
  EXPECT_GT(checked, 40);
}

}  // namespace
