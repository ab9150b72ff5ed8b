// Powder restrictions: cell equations by crystal system, the modulation-vector keys, and the
// strain coefficients restricted by the Laue group (free counts after Stephens, J. Appl.
// Cryst. 32 (1999) 281, Table 1), the restored coefficients giving an invariant quartic form.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "refine/equation_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "platform/maths/anhk.h"
#include "refine/constraints/setpwd.h"
#include "refine/site_scratch.h"

using namespace vorn;

namespace {

// Places used below: 42 to 44 the cell lengths, 45 to 47 the angles, 48 to 50 the modulation
// vector and 66 to 80 the fifteen strain coefficients.
constexpr int Base = 26500;  // phase 1; place q at Base + q

// The list is read on the first call and kept for the whole run, so the pointers that findsetting
// returns into it stay valid from case to case.
const std::vector<sitetest::Setting>& settings() {
  static const std::vector<sitetest::Setting> all = sitetest::readsettings();
  return all;
}

class SetPwd : public eqtest::EquationTest {
 protected:
  // The resets come first so that no equation of the previous case survives into this one. A
  // failed ASSERT_NE leaves only this helper: the calling test goes on with a half-prepared phase.
  void phase(int crsystem, int axis, const std::string& hall) {
    modeltest::resetall();
    resetequation();
    resetseteq();
    metrics.PhaseName(1) = tofield("Ph", 8);
    const sitetest::Setting* s = sitetest::findsetting(settings(), hall);
    ASSERT_NE(s, nullptr) << hall;
    sitetest::setops(s->ops, {});
    symm.CrSystem = crsystem;
    symm.CrSystemAxis = axis;
    // Unequal lengths and no angle of 90 or 120, so a restricted value seen after setpwd cannot be
    // one that was there from the start.
    const float cell[6] = {5.f, 6.f, 7.f, 80.f, 85.f, 95.f};
    for (int c = 1; c <= 6; ++c) pwdc.PwdCell(c, 1) = cell[c - 1];
    // Every key from the cell to the last strain coefficient starts at 1, so a 0 found later was
    // put there by the restrictions.
    for (int k = Base + 42; k <= Base + 80; ++k) keys.Key(k) = 1;
    savephase();
  }
  float cell(int c) const { return pwdc.PwdCell(c, 1); }
};

TEST_F(SetPwd, StrainCoefficientsByLaueGroup) {
  struct Case {
    const char* hall;
    int crsystem, free;
  };
  openlisting();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  for (const Case& c : {Case{"-P_1", 2, 15}, Case{"-P_2y", 2, 9}, Case{"-P_2_2", 3, 6}, Case{"-P_4", 4, 5},
                        Case{"-P_4_2", 4, 4}, Case{"-P_3", 5, 5}, Case{"-P_3_2", 5, 4}, Case{"-P_6", 6, 3},
                        Case{"-P_6_2", 6, 3}, Case{"-P_2_2_3", 7, 2}, Case{"-P_4_2_3", 7, 2},
                        Case{"-P_3*", -5, 5}}) {
    phase(c.crsystem, 2, c.hall);
    pwdc.Strain = pwdc.StrainPhase(1) = 2;  // the tensor method
    // Random coefficients do not obey the Laue symmetry. The form becomes invariant only once apeq
    // has recomputed the dependent ones from the free ones; the fixed seed repeats the same
    // sequence in each run.
    for (int k = 1; k <= 15; ++k) pwdc.StrainPar(k, 1) = u(rng);
    setpwd();
    ASSERT_EQ(units.ErrFlag, 0) << c.hall;
    int free = 0;
    for (int k = Base + 66; k <= Base + 80; ++k) free += keys.Key(k) != 0 ? 1 : 0;
    EXPECT_EQ(free, c.free) << c.hall;
    apeq(0, 0, 0);
    // sum S(abc) h^a k^b l^c is the same at h and at h R for every operator.
    const sitetest::Setting* s = sitetest::findsetting(settings(), c.hall);
    // indexc gives the four 1-based axis indices of place k. A place with indices 1 1 2 3
    // contributes S h^2 k l, with no multiplicity factor.
    auto form = [](const float* h) {
      double f = 0.;
      for (int k = 1; k <= 15; ++k) {
        int ind[4];
        indexc(k, 4, ind);
        double m = pwdc.StrainPar(k, 1);
        for (int v : ind) m *= h[v - 1];
        f += m;
      }
      return f;
    };
    const float h[3] = {0.7f, -1.3f, 2.1f};
    const double f0 = form(h);
    for (const auto& op : s->ops) {
      // The row vector h times the row-major matrix; translations do not act on indices. A 2-fold
      // axis along b takes (0.7, -1.3, 2.1) to (-0.7, -1.3, -2.1).
      float hr[3] = {};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) hr[j] += h[i] * op.rot[i * 3 + j];
      EXPECT_NEAR(form(hr), f0, 1e-4 * std::max(1., std::fabs(f0))) << c.hall;
    }
  }
}

TEST_F(SetPwd, CellEquationsByCrystalSystem) {
  struct Case {
    int crsystem, axis;
    const char* hall;
    float alpha, beta, gamma;  // 0: free
    bool beqa, ceqa;
  };
  openlisting();
  for (const Case& c : {Case{1, 0, "P_1", 0, 0, 0, false, false}, Case{2, 2, "P_2y", 90, 0, 90, false, false},
                        Case{2, 3, "P_2", 90, 90, 0, false, false}, Case{3, 0, "P_2_2", 90, 90, 90, false, false},
                        Case{6, 0, "P_6", 90, 90, 120, true, false}, Case{7, 0, "P_2_2_3", 90, 90, 90, true, true},
                        Case{-5, 0, "P_3*", 0, 0, 0, true, true}}) {
    phase(c.crsystem, c.axis, c.hall);
    pwdc.PrefOr = pwdc.PrefOrPhase(1) = c.crsystem == 2 ? 1 : 0;
    setpwd();
    ASSERT_EQ(units.ErrFlag, 0);
    // Without a preferred-orientation function its switch of equivalent directions is cleared.
    EXPECT_EQ(pwdc.PrefSum, c.crsystem == 2 ? 2.f : 0.f);
    const float want[3] = {c.alpha, c.beta, c.gamma};
    for (int a = 0; a < 3; ++a) {
      // The zeros of this row cannot be read as three free angles: alpha alone keeps its key, and
      // beta and gamma follow it, which is checked further down.
      if (c.crsystem == -5) break;
      EXPECT_EQ(keys.Key(Base + 45 + a), want[a] == 0 ? 1 : 0) << c.crsystem << " angle " << a;
      if (want[a] != 0) { EXPECT_FLOAT_EQ(cell(4 + a), want[a]); }
    }
    EXPECT_EQ(keys.Key(Base + 43), c.beqa ? 0 : 1) << c.crsystem;
    EXPECT_EQ(keys.Key(Base + 44), c.ceqa ? 0 : 1) << c.crsystem;
    // The lengths started as 5, 6 and 7 and this test never calls apeq, so the equality shows that
    // setpwd itself has already applied the equations.
    if (c.beqa) { EXPECT_FLOAT_EQ(cell(2), cell(1)); }
    if (c.ceqa) { EXPECT_FLOAT_EQ(cell(3), cell(1)); }
    if (c.crsystem == -5) {
      EXPECT_FLOAT_EQ(cell(5), cell(4));
      EXPECT_FLOAT_EQ(cell(6), cell(4));
      EXPECT_EQ(keys.Key(Base + 45), 1);
    }
    EXPECT_EQ(keys.Key(Base + 42), 1);
  }
}

TEST_F(SetPwd, ModulationVectorKeys) {
  // Orthorhombic with (0, 0, gamma): q1 and q2 lose their keys; monoclinic b with (a, 0, g):
  // only the unique-axis component.
  struct Case {
    int crsystem;
    float q[3];
    int keys[3];
  };
  openlisting();
  for (const Case& c : {Case{3, {0.f, 0.f, 0.3f}, {0, 0, 1}}, Case{2, {0.2f, 0.f, 0.3f}, {1, 0, 1}},
                        Case{2, {0.f, 0.5f, 0.f}, {0, 1, 0}}}) {
    phase(c.crsystem, 2, c.crsystem == 3 ? "P_2_2" : "P_2y");
    // phase() resets the model and saves it, so the fourth dimension is set afterwards and the
    // phase saved again.
    modeltest::setdim(4);
    savephase();
    // The keys depend on the vector as well as the system: the two monoclinic rows differ only in
    // q, yet one keeps q1 and q3 and the other q2 alone.
    for (int i = 1; i <= 3; ++i) pwdc.PwdQ(i, 1, 1) = c.q[i - 1];
    setpwd();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keys.Key(Base + 48 + i), c.keys[i]) << c.crsystem << " q" << i + 1;
  }
}

}  // namespace
