// The single-crystal pass against cctbx: a calculation-only closing pass of a P 1 21 1
// model with f' and f'' (.m83, .mem, .m80, "number91:") and a P 4 twin by the two-fold
// axis along [110]; then the selection rules and record forms, weights and "skipbad".
#include <cmath>
#include <map>
#include <tuple>

#include "crystal/phaseswitch.h"
#include "platform/records.h"
#include "refloop_scratch.h"

using namespace vorn;
using refloopscratch::lines;

namespace {

const std::vector<sfmodel::Model>& models() {
  static const std::vector<sfmodel::Model> m = sfmodel::loadmodels("refloop_models.txt");
  return m;
}

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/refine/" + name; }

using Key = std::tuple<int, int, int>;

class RefloopTest : public refloopscratch::PassTest {};

TEST_F(RefloopTest, CalculationOnlyPassEqualsCctbx) {
  const sfmodel::Model& m = models()[0];
  install(m);
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefFofc) = 2;
  cmdref.IntValue(RefMemOut) = 1;
  EXPECT_EQ(pass(fixture("refloop_p21.m91"), true), 0);

  std::map<Key, std::pair<double, double>> ref;
  double fmax = 0.;
  for (const auto& r : m.refl) {
    ref[{r.h[0], r.h[1], r.h[2]}] = {r.a, r.b};
    fmax = std::max(fmax, r.a);
  }
  const auto rows = m83();
  ASSERT_EQ(rows.size(), m.refl.size());
  for (const auto& r : rows) {
    const double f = ref.at({r.h[0], r.h[1], r.h[2]}).first;
    EXPECT_NEAR(r.fc, f, 1e-4 * f + 1e-4) << r.h[0] << " " << r.h[1] << " " << r.h[2];
  }
  int nphase = 0;
  for (const std::string& l : lines("run.mem")) {
    int h[3] = {}, phase = 0;
    float f = 0.f, s = 0.f;
    ASSERT_EQ(recread("(3i4,2f10.3,i5)", l, {recarrin(h, 3), f, s, phase}), RecOk) << l;
    const auto& e = ref.at({h[0], h[1], h[2]});
    if (e.first < 0.02 * fmax) continue;
    ++nphase;
    EXPECT_LT(std::fabs(std::remainder(phase - e.second, 360.)), 1.0) << h[0] << " " << h[1] << " " << h[2];
  }
  EXPECT_GT(nphase, 300);

  // The counts of the reflection file, taken from its columns.
  int nrec = 0, nobs = 0;
  for (const std::string& l : lines(fixture("refloop_p21.m91"))) {
    std::istringstream in(l);
    int h;
    double i, s;
    in >> h;
    if (h > 900) break;
    in >> h >> h >> i >> s;
    ++nrec;
    if (i > 3. * s) ++nobs;
  }
  const auto m80 = lines("run.m80");
  ASSERT_EQ(int(m80.size()), nrec + 1);
  for (size_t k = 0; k + 1 < m80.size(); ++k) ASSERT_EQ(m80[k].size(), size_t(4 * 3 + 4 + 13 * 12)) << k;
  EXPECT_EQ(m80.back(), " 999");
  std::string number, limits;
  for (const std::string& l : lines("run_refine.tmp")) {
    if (l.rfind("number91:", 0) == 0) number = l;
    if (l.rfind("limits91:", 0) == 0) limits = l;
  }
  int n1 = 0, n2 = 0;
  ASSERT_EQ(recread("(9x,2i6)", number, {n1, n2}), RecOk) << number;
  EXPECT_EQ(n1, nrec);
  EXPECT_EQ(n2, nobs);
  EXPECT_FALSE(limits.empty());
}

// Twin by the two-fold axis along [110], as a twin matrix of domain 2.
void twofold110() {
  twin.NTwin = 2;
  twin.NFractions = 2;
  for (int d = 1; d <= 2; ++d) twin.KPhaseTwin(d) = 1;
  const float r[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) twin.RTw.data()[9 + k] = twin.RTwInv.data()[9 + k] = r[k];
  scal.TwVol(1) = 0.7f;
  scal.TwVol(2) = 0.3f;
}

TEST_F(RefloopTest, TwinnedPassSumsTheDomains) {
  const sfmodel::Model& m = models()[1];
  install(m);
  twofold110();
  keepphase();
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefFofc) = 2;
  EXPECT_EQ(pass(fixture("refloop_p4twin.m91"), true), 0);
  std::map<Key, double> ref;
  for (const auto& r : m.refl) ref[{r.h[0], r.h[1], r.h[2]}] = r.a;
  const auto rows = m83();
  ASSERT_EQ(rows.size(), m.refl.size());
  for (const auto& r : rows) {
    const double f = ref.at({r.h[0], r.h[1], r.h[2]});
    EXPECT_NEAR(r.fc, f, 1e-4 * f + 1e-4) << r.h[0] << " " << r.h[1] << " " << r.h[2];
  }
  // One phase: one full record per reflection, the indices of domain 1.
  const auto m80 = lines("run.m80");
  ASSERT_EQ(m80.size(), m.refl.size() + 1);
  int h[4];
  ASSERT_EQ(recread("(4i4)", m80[0], {recarrin(h, 4)}), RecOk);
  EXPECT_EQ(h[3], 1);
}

TEST_F(RefloopTest, TwoPhasesAsTwoDomainsWriteARecordEach) {
  const sfmodel::Model& m = models()[1];
  install(m);
  twofold110();
  // Phase 2 is a copy of phase 1 without atoms of its own.
  metrics.NPhase = 2;
  twin.KPhaseTwin(2) = 2;
  savephase();
  for (int j = 1; j <= symm.NSymm; ++j) {
    for (int k = 1; k <= 36; ++k) symm.SymmRot(k, j, 1, 2) = symm.SymmRot(k, j, 1, 1);
    for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, j, 1, 2) = symm.SymmTrans(k, j, 1, 1);
  }
  for (int k = 1; k <= 6; ++k) metrics.SinThLCoef(k, 1, 2) = metrics.SinThLCoef(k, 1, 1);
  metrics.KPhase = 2;
  savephase();
  restorephase(1);
  cmdref.IntValue(RefCycles) = 0;
  EXPECT_EQ(pass(fixture("refloop_p4twin.m91"), true), 0);
  const auto m80 = lines("run.m80");
  ASSERT_EQ(m80.size(), 2 * m.refl.size() + 1);
  // Record pairs: the reflection in domain 1 with phase 1, its twin partner with phase 2.
  for (size_t k = 0; k + 1 < m80.size(); k += 2) {
    int a[4], b[4];
    ASSERT_EQ(recread("(4i4)", m80[k], {recarrin(a, 4)}), RecOk);
    ASSERT_EQ(recread("(4i4)", m80[k + 1], {recarrin(b, 4)}), RecOk);
    EXPECT_EQ(a[3], 1);
    EXPECT_EQ(b[3], 2);
    EXPECT_EQ(b[0], a[1]);
    EXPECT_EQ(b[1], a[0]);
    EXPECT_EQ(b[2], -a[2]);
  }
}

}  // namespace
