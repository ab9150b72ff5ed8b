// The single-crystal pass against cctbx: a calculation-only closing pass of a P 1 21 1
// model with f' and f'' (.m83, .mem, .m80, "number91:") and a P 4 twin by the two-fold
// axis along [110]; then the selection rules and record forms, weights and "skipbad".
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

#include "crystal/model/keys.h"
#include "platform/blocks/konst.h"
#include "refine/commands/equation.h"
#include "crystal/model/phaseswitch.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"
#include "refine/refloop_scratch.h"

using namespace vorn;
using refloopscratch::fixture;
using refloopscratch::lines;
using refloopscratch::models;
using refloopscratch::twofold110;

namespace {

using Key = std::tuple<int, int, int>;

class RefloopTest : public refloopscratch::PassTest {
 protected:
  // The scale alone refined from one pass over the file: its shift b/A (NaN when the pass
  // fails).
  double scaleshift(const std::string& m91) {
    install(models()[0]);
    keepphase();
    cmdref.IntValue(RefWeight) = 1;
    npcom.KiEndMain = 10;
    npcom.NPar = 1;
    keys.Key(1) = 1;
    const int result = pass(m91, false);
    EXPECT_EQ(result, 0);
    if (result != 0) return std::nan("");
    normeqflush();
    return normeq.b[1] / normeq.A[1];
  }
};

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

namespace {

// (3+1) dimensions with q = (0, 0, 1/2) and atoms without modulation, so (h, k, l, m) scatters
// as the point (h, k, l + m/2). The shift vector (0, 0, 1, -2) times the sign of m (+1 for 0)
// leads to the partner on the same spot: Fc = sqrt(2) |F|, and the detail lines of the list
// show the partner's indices: (h, k, l - 1, m + 2) for m < 0, (h, k, l + 1, m - 2) otherwise.
TEST_F(RefloopTest, OverlapPartnerByShiftVector) {
  const sfmodel::Model& m = models()[0];
  install(m);
  modeltest::setdim(4);
  modul.NDimMax = 4;
  refloopscratch::superspaceops(m);
  formc.FormatRefl = "(4i4,2f9.1,3i2,8f8.4, e15.6)";
  keepphase();
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefFofc) = 2;
  cmdref.IntValue(RefOverlap) = 1;
  twinc.OverlapVec(3) = 1;
  twinc.OverlapVec(4) = -1;
  modul.QVec(3, 1, 1, 1) = 0.5f;
  for (int t = 1; t <= atomy.NAtFormula; ++t) atomy.FFra(t, 1) = atomy.FFia(t, 1) = 0.f;
  twinc.OverlapVec(4) = -2;
  cmdref.IntValue(RefPrint) = 1;
  cmdref.IntValue(RefTwDetail) = 1;
  struct Case {
    int h[4];
    int partner[4];
  };
  const Case cases[] = {{{1, 2, 3, -1}, {1, 2, 2, 1}}, {{1, 2, 3, 0}, {1, 2, 4, -2}}, {{2, 1, -2, 1}, {2, 1, -1, -1}}};
  std::vector<std::string> recs;
  for (const Case& c : cases) {
    std::string s;
    recwrite("(4i4,2f9.1,3i2,f8.4)", {recarr(c.h, 4), 400.f, 10.f, 1, 0, 1, 0.f}, s);
    recs.push_back(s);
  }
  // Fc of each reflection and of its partner alone, from a pass without overlap.
  std::vector<std::string> alone;
  for (const Case& c : cases)
    for (const int* h : {c.h, c.partner}) {
      std::string s;
      recwrite("(4i4,2f9.1,3i2,f8.4)", {recarr(h, 4), 400.f, 10.f, 1, 0, 1, 0.f}, s);
      alone.push_back(s);
    }
  writem91("alone.m91", alone);
  cmdref.IntValue(RefOverlap) = 0;
  EXPECT_EQ(pass("alone.m91", true), 0);
  std::vector<double> fcalone;
  for (const std::string& l : lines("run.m83")) {
    std::istringstream in(l);
    int h[4];
    double fo, fc;
    in >> h[0] >> h[1] >> h[2] >> h[3] >> fo >> fc;
    fcalone.push_back(fc);
  }
  ASSERT_EQ(fcalone.size(), 6u);
  cmdref.IntValue(RefOverlap) = 1;
  writem91("ov.m91", recs);
  EXPECT_EQ(pass("ov.m91", true), 0);
  const auto m83 = lines("run.m83"), m80 = lines("run.m80");
  ASSERT_EQ(m83.size(), 3u);
  ASSERT_EQ(m80.size(), 4u);
  std::vector<std::vector<int>> details;
  const auto listing = lines("run.ref");
  for (size_t k = 0; k + 2 < listing.size(); ++k) {
    if (listing[k].empty() || listing[k][0] != '>') continue;
    for (int r = 1; r <= 2; ++r) {
      int h[4];
      recread("(4i4)", listing[k + r], {recarrin(h, 4)});
      details.push_back({h[0], h[1], h[2], h[3]});
    }
  }
  ASSERT_EQ(details.size(), 6u);
  for (size_t k = 0; k < 3; ++k) {
    int h[4];
    double fo, fc;
    std::istringstream in(m83[k]);
    in >> h[0] >> h[1] >> h[2] >> h[3] >> fo >> fc;
    const Case& c = cases[k];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h[i], c.h[i]);
    float v[13];
    int h80[5];
    ASSERT_EQ(recread("(5i4,13e12.5)", m80[k], {recarrin(h80, 5), recarrin(v, 13)}), RecOk);
    // The overlapped pair adds its intensities.
    EXPECT_NEAR(fc, std::hypot(fcalone[2 * k], fcalone[2 * k + 1]), 5e-4 * fc + 0.002) << k;
    EXPECT_NEAR(v[2], fcalone[2 * k], 5e-4 * v[2] + 0.002) << k;
    EXPECT_EQ(details[2 * k], (std::vector<int>{c.h[0], c.h[1], c.h[2], c.h[3]}));
    EXPECT_EQ(details[2 * k + 1], (std::vector<int>{c.partner[0], c.partner[1], c.partner[2], c.partner[3]}));
  }
}

}  // namespace

namespace {

// The reflections of a fixture with their intensities times factor, as reflection records.
std::vector<std::string> rescaled(const std::vector<std::string>& in, float factor) {
  std::vector<std::string> recs;
  for (const std::string& l : in) {
    int h[3];
    float i = 0.f, s = 0.f;
    recread("(3i4,2f9.1)", l, {recarrin(h, 3), i, s});
    if (h[0] > 900) break;
    std::string r;
    recwrite("(3i4,2f9.1,3i2,f8.4)", {recarr(h, 3), i * factor, s, 1, 0, 1, 0.f}, r);
    recs.push_back(r);
  }
  return recs;
}

// The normal equations of a refining pass for one parameter: observations made with the
// scale 2 (F) or the twin fraction 0.3 (F^2, linear in the fraction) give the shift that
// reaches them.
TEST_F(RefloopTest, OneParameterShiftReachesTheObservations) {
  struct Case {
    const char* name;
    int model, key, fsquare;
    float ifactor, v2, shift;
  };
  const Case cases[] = {{"scale on F", 0, 1, 0, 4.f, 0.f, 1.f}, {"twin fraction on F^2", 1, 6, 1, 1.f, 0.2f, 0.1f}};
  for (const Case& c : cases) {
    const sfmodel::Model& m = models()[c.model];
    install(m);
    if (c.model == 1) {
      twofold110();
      scal.TwVol(1) = 1.f - c.v2;
      scal.TwVol(2) = c.v2;
    }
    keepphase();
    cmdref.IntValue(RefCycles) = 1;
    cmdref.IntValue(RefWeight) = 1;
    cmdref.IntValue(RefFSquare) = c.fsquare;
    npcom.KiEndMain = 10;
    npcom.NPar = 1;
    keys.Key(c.key) = 1;
    const std::vector<std::string> recs =
        rescaled(lines(fixture(c.model == 0 ? "refloop_p21.m91" : "refloop_p4twin.m91")), c.ifactor);
    writem91("one.m91", recs);
    EXPECT_EQ(pass("one.m91", false), 0) << c.name;
    ASSERT_EQ(normeq.A.size(), 2u);
    EXPECT_NEAR(normeq.b[1] / normeq.A[1], c.shift, 2e-3 * c.shift) << c.name;
    EXPECT_EQ(npcom.NUsed, int(recs.size())) << c.name;
  }
}

// A constraint equation carries the derivatives of the pass: with scale 1 made dependent on
// scale 2 (which no observation uses), refining scale 2 alone gives scale 1's shift.
TEST_F(RefloopTest, EquationCarriesTheDerivativesOfThePass) {
  install(models()[0]);
  keepphase();
  cmdref.IntValue(RefCycles) = 1;
  cmdref.IntValue(RefWeight) = 1;
  npcom.KiEndMain = 10;
  npcom.NPar = 1;
  keys.Key(1) = 0;
  keys.Key(2) = 1;
  equation.NEq = equation.NEqUser = 1;
  equation.EqDep(1) = 1;
  equation.EqNInd(1) = 1;
  equation.EqInd(1, 1) = 2;
  equation.EqCoef(1, 1) = 1.f;
  equation.EqConst(1) = 0.f;
  equation.EqOrthoFlag(1) = 0;
  std::vector<std::string> recs;
  for (const std::string& l : lines(fixture("refloop_p21.m91"))) {
    int h[3];
    float i = 0.f, s = 0.f;
    recread("(3i4,2f9.1)", l, {recarrin(h, 3), i, s});
    if (h[0] > 900) break;
    std::string r;
    recwrite("(3i4,2f9.1,3i2,f8.4)", {recarr(h, 3), i * 4.f, s, 1, 0, 1, 0.f}, r);
    recs.push_back(r);
  }
  writem91("one.m91", recs);
  const int result = pass("one.m91", false);
  resetequation();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(normeq.A.size(), 2u);
  ASSERT_GT(normeq.A[1], 0.);
  EXPECT_NEAR(normeq.b[1] / normeq.A[1], 1., 2e-3);
}

}  // namespace

namespace {

// The Fo/Fc list from its column header on.
std::vector<std::string> listed() {
  std::vector<std::string> out;
  for (const std::string& l : lines("run.ref")) {
    if (l.rfind("   h   k   l", 0) == 0) out.clear(), out.push_back(l);
    else if (!out.empty() && !l.empty()) out.push_back(l);
  }
  return out;
}

TEST_F(RefloopTest, FoFcListLines) {
  const sfmodel::Model& m = models()[1];
  install(m);
  twofold110();
  keepphase();
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefPrint) = 1;
  const int h[3] = {2, 1, 1};
  std::string rec;
  recwrite("(3i4,2f9.1,3i2,f8.4)", {recarr(h, 3), 400.f, 10.f, 1, 0, 1, 0.f}, rec);
  writem91("l.m91", {rec});
  pass("l.m91", true);
  auto out = listed();
  ASSERT_GE(out.size(), 2u);
  const std::string header = std::string(usedpart(form.Header));
  EXPECT_EQ(out[0], header);
  EXPECT_EQ(header.substr(0, 37), "   h   k   l     Fo        Fc        ");
  EXPECT_EQ(header.substr(header.size() - 30), "   nref    sinthl   ext  sc tw");
  // Twinned: A and B replaced, the domain of the record after the line.
  const std::string& line = out[1];
  EXPECT_EQ(line.substr(0, 12), "   2   1   1");
  EXPECT_EQ(line.substr(4 * 3 + 20, 20), "    ---       ---   ");
  EXPECT_EQ(line.substr(line.size() - 3), "  1");

  // Absent by a centring vector in every domain: no contribution.
  symm.NLattVec = 2;
  symm.CentrVec(1, 2, 1, 1) = symm.CentrVec(2, 2, 1, 1) = 0.5f;
  keepphase();
  pass("l.m91", true);
  out = listed();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], "   2   1   1  no contribution to this reflection was found");
}

TEST_F(RefloopTest, RandomOverlapIsListedWithIndtw) {
  const sfmodel::Model& m = models()[1];
  install(m);
  twofold110();
  // Domain 2 seen 0.2 degrees away in theta: beyond full, inside partial overlap.
  twinc.CheckRan = 1;
  const float r[3] = {2.f, 1.f, 1.f};
  const float s1 = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const float th = std::asin(0.5f * atomy.LamAve * s1 / 7.f), th2 = th + 0.2f / kToDegF;
  const float f1 = 1.f / 7.f, f2 = f1 * std::sin(th2) / std::sin(th);
  // Domain 2's reflection (1, 2, -1) points where domain 1's (2, 1, 1) does.
  for (int i = 1; i <= 3; ++i) twinc.RanMat(i, i, 1) = f1;
  twinc.RanMat(1, 2, 2) = twinc.RanMat(2, 1, 2) = f2;
  twinc.RanMat(3, 3, 2) = -f2;
  keepphase();
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefPrint) = -1;
  cmdref.IntValue(RefFofc) = 1;
  const int h[3] = {2, 1, 1};
  std::string rec;
  recwrite("(3i4,2f9.1,3i2,f8.4)", {recarr(h, 3), 400.f, 10.f, 1, 0, 1, 0.f}, rec);
  writem91("r.m91", {rec});
  pass("r.m91", true);
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(lines("run.m83").empty());
  cmdref.IntValue(RefIndTw) = 1;
  pass("r.m91", true);
  const auto out = listed();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], "   2   1   1  random overlap was detected");
  EXPECT_TRUE(lines("run.m83").empty());
}

}  // namespace

namespace {

// The passes of a run take the reflections read by the one before while the file stays the
// same: a file written anew at once, to the same length, is read again, and a pass over an
// unchanged file gives the same sums as reading it.
TEST_F(RefloopTest, APassReadsTheReflectionFileAgainOnceItChanged) {
  const auto in = lines(fixture("refloop_p21.m91"));
  std::vector<double> shifts;
  for (float factor : {4.f, 9.f, 0.f}) {
    if (factor > 0.f) writem91("again.m91", rescaled(in, factor));  // 0: the file as it is
    shifts.push_back(scaleshift("again.m91"));
  }
  EXPECT_NEAR(shifts[0], 1., 2e-3);
  EXPECT_NEAR(shifts[1], 2., 4e-3);
  EXPECT_EQ(shifts[2], shifts[1]);
}

// A file whose times have settled is taken from the passes before without reading while its
// stamp stays; rewritten to the same length with its modification time put back, it is read
// again.
TEST_F(RefloopTest, ASettledReflectionFileRewrittenUnderTheSameTimesIsReadAgain) {
  const auto in = lines(fixture("refloop_p21.m91"));
  writem91("settled.m91", rescaled(in, 4.f));
  const auto written = std::filesystem::last_write_time("settled.m91");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  std::vector<double> shifts;
  for (float factor : {0.f, 0.f, 9.f}) {
    if (factor > 0.f) {
      writem91("settled.m91", rescaled(in, factor));
      std::filesystem::last_write_time("settled.m91", written);
    }
    shifts.push_back(scaleshift("settled.m91"));
  }
  EXPECT_NEAR(shifts[0], 1., 2e-3);
  EXPECT_EQ(shifts[1], shifts[0]);
  EXPECT_NEAR(shifts[2], 2., 4e-3);
}

}  // namespace
