// Selection rules, record forms, weights and "skipbad" of the single-crystal pass, seen
// through the .m83 records of a closing pass (written for every reflection taken).
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/strings/records.h"
#include "refine/commands/refinelists.h"
#include "refine/refloop_scratch.h"

using namespace vorn;
using refloopscratch::lines;

namespace {

// Runs whole reflection passes on small hand-made record files and judges them by what they leave
// behind. Each test sets the global command tables, writes its records as text to an .m91 file and
// starts the pass, then compares the .m83 rows, the .m80 and listing lines, or the global counters
// and sums with values worked out here. The model is loaded once and shared, while the fixture
// installs it anew for each test. Rules have to be set before the pass starts, because the pass
// reads them from the globals.
const sfmodel::Model& p21() {
  static const std::vector<sfmodel::Model> m = sfmodel::loadmodels("refloop_models.txt");
  return m[0];
}

// The defaults give an observed reflection with Fo = sqrt(400) = 20, well above 3 sigma(I) = 30 on
// intensity, so a test changes only the field it is about.
struct Rec {
  int h[3];
  float i = 400.f, sig = 10.f;
  int skip = 0, itw = 1;
};

std::string shortrecord(const Rec& r) {
  std::string s;
  // The fields take 12 + 18 + 6 + 8 = 44 columns. Intensity and sigma keep one decimal, so finer
  // values would be rounded before the pass sees them.
  recwrite("(3i4,2f9.1,3i2,f8.4)", {recarr(r.h, 3), r.i, r.sig, 1, r.skip, r.itw, 0.f}, s);
  return s;
}

// The indices mix even and odd h, k and l, and three of the six have k = 0, so that a rule on a
// group or a parity splits the set.
const std::vector<Rec> Six = {{{1, 0, 1}}, {{1, 0, 2}}, {{1, 1, 1}}, {{2, 1, 1}}, {{2, 2, 1}}, {{2, 0, 3}}};

using Set = std::set<std::vector<int>>;

// A condition "group: sum = constant (mod modulus)" of the dontuse or scale tables.
struct Cond {
  // A 0 means that the index has to be zero for the reflection to belong to the group: {1, 0, 1}
  // is h0l.
  int use[3];
  std::vector<std::pair<int, int>> terms;  // coefficient, index number
  // A modulus of 0 asks for plain equality: h + k = 3 then drops (2,1,1) but keeps (2,2,1), whose
  // sum is 4.
  int constant, modulus;
};

void setcond(const Cond& c, int* use, int* coef, int* index, int& constant, int& modulus) {
  // The tables hold six entries per condition. Those beyond the three indices and the given terms
  // are zeroed, so nothing of an earlier condition stays in the column.
  for (int i = 0; i < 6; ++i) use[i] = i < 3 ? c.use[i] : 0, coef[i] = index[i] = 0;
  for (size_t t = 0; t < c.terms.size(); ++t) {
    coef[t] = c.terms[t].first;
    index[t] = c.terms[t].second;
  }
  constant = c.constant;
  modulus = c.modulus;
}

void dontuse(const Cond& c, const Cond* except = nullptr) {
  Pryc& p = pryc;
  const int n = ++p.NDontuse;
  setcond(c, p.DontuseUse.col(n), p.DontuseCoef.col(n), p.DontuseInd.col(n), p.DontuseConst(n),
          p.DontuseMod(n));
  p.DontuseHasExcept(n) = except ? 1 : 0;
  if (except) {
    // The exception has no group of its own in the tables, so its use flags go to this local array
    // and are dropped.
    int use[6];
    setcond(*except, use, p.DontuseExCoef.col(n), p.DontuseExInd.col(n), p.DontuseExConst(n),
            p.DontuseExMod(n));
  }
}

void scalecmd(int no, const Cond& c) {
  ScaleCond& s = scale;
  // Commands are appended in call order, and that order decides which scale applies when several
  // conditions match.
  const int n = ++s.NScaleCond;
  s.ScaleNo(n) = no;
  setcond(c, s.ScaleUse.col(n), s.ScaleCoef.col(n), s.ScaleInd.col(n), s.ScaleConst(n), s.ScaleMod(n));
}

// With the reciprocal metric tensor, the square root of h G* h is 1/d, and half of it is
// sin(theta)/lambda.
float sinthl(const int* h) {
  const auto& g = p21().gstar;
  double s = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += h[i] * g[i][j] * h[j];
  return float(std::sqrt(s) / 2.);
}

class SelectTest : public refloopscratch::PassTest {
 protected:
  void SetUp() override {
    PassTest::SetUp();
    install(p21());
    keepphase();
    cmdref.IntValue(RefCycles) = 0;
    cmdref.IntValue(RefFofc) = 2;
  }
  Set used() {
    Set s;
    for (const auto& r : m83()) s.insert({r.h[0], r.h[1], r.h[2]});
    return s;
  }
  int run(const std::vector<Rec>& recs) {
    // Without this, a pass that writes no records would leave the rows of the previous run for
    // used() to read.
    std::filesystem::remove("run.m83");
    std::vector<std::string> text;
    for (const auto& r : recs) text.push_back(shortrecord(r));
    writem91("sel.m91", text);
    return pass("sel.m91", true);
  }
};

TEST_F(SelectTest, RulesTable) {
  struct Case {
    const char* name;
    std::function<void(std::vector<Rec>&)> setup;
    Set expected;
    int result;
  };
  const Case cases[] = {
      {"no rule", [](std::vector<Rec>&) {},
       {{1, 0, 1}, {1, 0, 2}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"dontuse h0l: l=2n+1", [](std::vector<Rec>&) { dontuse({{1, 0, 1}, {{1, 3}}, 1, 2}); },
       {{1, 0, 2}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}}, 0},
      {"dontuse hkl: l=2n+1 except h=2n",
       [](std::vector<Rec>&) {
         // The rule drops odd l, and the exception brings back even h: (2,1,1) stays although l =
         // 1, while (1,0,1) and (1,1,1) go.
         const Cond ex{{1, 1, 1}, {{1, 1}}, 0, 2};
         dontuse({{1, 1, 1}, {{1, 3}}, 1, 2}, &ex);
       },
       {{1, 0, 2}, {2, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"dontuse hkl: h+k=3", [](std::vector<Rec>&) { dontuse({{1, 1, 1}, {{1, 1}, {1, 2}}, 3, 0}); },
       {{1, 0, 1}, {1, 0, 2}, {1, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"skip flag 5",
       [](std::vector<Rec>& r) {
         r[2].skip = 5;
         // The flag on the record has an effect only through this list, so both the record and the
         // list are set.
         klicer.NSkipFlag = 1;
         klicer.SkipFlag(1) = 5;
       },
       {{1, 0, 1}, {1, 0, 2}, {2, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"useunobs 0", [](std::vector<Rec>& r) {
         r[1].i = 20.f;  // I <= 3 sigma(I)
         cmdref.IntValue(RefUseUnobs) = 0;
       },
       {{1, 0, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"unobserved kept by default", [](std::vector<Rec>& r) { r[1].i = -5.f; },
       {{1, 0, 1}, {1, 0, 2}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 0, 3}}, 0},
      {"derprint 3 overrides the rules",
       [](std::vector<Rec>&) {
         // This rule alone would drop (1,1,1), since l = 1 is odd. The expected outcome is that it
         // is still taken, as the one record written, and that the pass returns 2.
         dontuse({{1, 1, 1}, {{1, 3}}, 1, 2});
         cmdref.IntValue(RefDerPrint) = 3;
       },
       {{1, 1, 1}}, 2},
  };
  for (const Case& c : cases) {
    // dontuse() appends to global lists, so the rules of one case would otherwise act on the next.
    // The three settings that cases change are put back as well.
    resetrefinelists();
    klicer.NSkipFlag = 0;
    cmdref.IntValue(RefUseUnobs) = 1;
    cmdref.IntValue(RefDerPrint) = 0;
    std::vector<Rec> recs = Six;
    c.setup(recs);
    EXPECT_EQ(run(recs), c.result) << c.name;
    EXPECT_EQ(used(), c.expected) << c.name;
  }
}

TEST_F(SelectTest, SinThetaOverLambdaLimits) {
  std::vector<float> s;
  for (const Rec& r : Six) s.push_back(sinthl(r.h));
  std::vector<float> sorted = s;
  std::sort(sorted.begin(), sorted.end());
  // Each limit lies halfway between two neighbouring values, so rounding in the pass cannot move a
  // reflection across it. Just the lowest and the highest of the six fall outside.
  cmdref.RealValue(RefSnlMn) = 0.5f * (sorted[0] + sorted[1]);
  cmdref.RealValue(RefSnlMx) = 0.5f * (sorted[4] + sorted[5]);
  run(Six);
  Set expected;
  for (size_t k = 0; k < Six.size(); ++k)
    if (s[k] != sorted[0] && s[k] != sorted[5]) expected.insert({Six[k].h[0], Six[k].h[1], Six[k].h[2]});
  EXPECT_EQ(used(), expected);
}

TEST_F(SelectTest, LastScaleCommandWins) {
  run(Six);
  std::map<std::vector<int>, double> base;
  // The unscaled Fc of the first run are kept, so the second run can be checked as a ratio without
  // knowing the structure factors.
  for (const auto& r : m83()) base[{r.h[0], r.h[1], r.h[2]}] = r.fc;
  scal.Scale(2) = 2.f;
  scal.Scale(3) = 3.f;
  scalecmd(2, {{1, 1, 1}, {{1, 1}}, 0, 2});  // h = 2n
  scalecmd(3, {{1, 1, 1}, {{1, 2}}, 0, 2});  // k = 2n
  run(Six);
  // (2,2,1) meets both conditions and takes 3 from the later command. (2,1,1) meets only the
  // first, (1,1,1) neither, and k = 0 counts as even.
  const std::map<std::vector<int>, double> factor = {{{1, 0, 1}, 3.}, {{1, 0, 2}, 3.}, {{1, 1, 1}, 1.},
                                                     {{2, 1, 1}, 2.}, {{2, 2, 1}, 3.}, {{2, 0, 3}, 3.}};
  for (const auto& r : m83()) {
    const std::vector<int> h = {r.h[0], r.h[1], r.h[2]};
    EXPECT_NEAR(r.fc, factor.at(h) * base.at(h), 5e-5 * r.fc) << h[0] << h[1] << h[2];
  }
}

TEST_F(SelectTest, RecordForms) {
  // The long form: 4 NDim + 88 used characters, the wavelength in the second f8.4 field.
  auto record = [](const int* h, float lambda, int nextra) {
    std::string s;
    const float dc[6] = {0.5f, 0.5f, 0.7071f, 0.5f, 0.5f, 0.7071f};
    // Six cosines give 12 + 18 + 6 + 64 = 100 columns, which is 4 * 3 + 88. Three give 76.
    recwrite("(3i4,2f9.1,3i2,8f8.4)", {recarr(h, 3), 400.f, 10.f, 1, 0, 1, 0.2f, lambda, recarr(dc, nextra)}, s);
    return s;
  };
  const int h1[3] = {1, 0, 1}, h2[3] = {1, 1, 1};
  struct Case {
    const char* name;
    std::vector<std::string> recs;
    float lambda;
  };
  // In the long case the zero wavelength of the second record does not replace the 1.5406 of the
  // first. The other lengths leave the preset wavelength alone.
  const Case cases[] = {
      {"long", {record(h1, 1.5406f, 6), record(h2, 0.f, 6)}, 1.5406f},
      {"short", {record(h1, 1.5406f, 3), record(h2, 1.5406f, 3)}, 0.71073f},
      {"longer than long", {record(h1, 1.5406f, 6) + "   1.0", record(h2, 1.5406f, 6)}, 0.71073f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int(usedpart(c.recs[0]).size()) == 4 * 3 + 88, std::string(c.name) == "long") << c.name;
    atomy.LamAve = 0.71073f;
    writem91("form.m91", c.recs);
    EXPECT_EQ(pass("form.m91", true), 0) << c.name;
    EXPECT_FLOAT_EQ(atomy.LamAve, c.lambda) << c.name;
    EXPECT_EQ(m83().size(), 2u) << c.name;
  }
}

TEST_F(SelectTest, RecordGroupIsOneReflection) {
  twin.NTwin = twin.NFractions = 3;
  for (int d = 1; d <= 3; ++d) {
    twin.KPhaseTwin(d) = 1;
    for (int i = 1; i <= 3; ++i) twin.RTw(i, i, d) = twin.RTwInv(i, i, d) = 1.f;
    scal.TwVol(d) = 1.f / 3.f;
  }
  units.HKLF5Form = 1;
  // A negative last number carries the group on to the next record and a positive one closes it.
  // The first three records thus form one reflection, with the indices and the intensity 400 of
  // the closing record, hence Fo = 20 and two reflections read.
  std::vector<Rec> recs = {{{1, 0, 1}, 50.f, 5.f, 0, -1}, {{2, 0, 1}, 60.f, 5.f, 0, -2},
                           {{1, 1, 1}, 400.f, 5.f, 0, 3}, {{2, 2, 1}, 100.f, 5.f, 0, 1}};
  run(recs);
  const auto rows = m83();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ((std::vector<int>{rows[0].h[0], rows[0].h[1], rows[0].h[2]}), (std::vector<int>{1, 1, 1}));
  EXPECT_NEAR(rows[0].fo, 20., 1e-4);
  EXPECT_EQ(npcom.NRefRead, 2);
}

// One reflection of a refining pass: its weight by "weight", "fsquare", "wtsnthl".
TEST_F(SelectTest, WeightsTable) {
  const int h[3] = {2, 1, 1};
  const float s2 = sinthl(h) * sinthl(h);
  struct Case {
    int weight, fsquare, wtsnthl;
    float i, sig, w;
  };
  // sigma(F) is sigma(I) / (2 Fo) = 20 / 40 = 0.5, which gives the weight 4. With sigma(I) = 0.1
  // it is 0.1 / 40 = 0.0025. Under weight 2 on F squared, a negative intensity gets the weight 0.
  const Case cases[] = {
      {0, 0, 0, 400.f, 20.f, 4.f},                                // 1/sigma(F)^2, sigma(F) = 0.5
      {0, 1, 0, 400.f, 20.f, 1.f / 400.f},                        // 1/sigma(I)^2
      {1, 0, 0, 400.f, 20.f, 1.f},
      {2, 0, 0, 400.f, 20.f, 1.f / 34.f},                         // 1/(2 yomin + Fo + 2 Fo^2/yomax)
      {2, 1, 0, 400.f, 20.f, 1.f / 34.f / 1600.f},                // that over 4 I
      {2, 1, 0, -5.f, 10.f, 0.f},
      {1, 0, 1, 400.f, 20.f, std::exp(-s2)},
      {0, 0, 0, 400.f, 0.f, 1.f / (0.0025f * 0.0025f)},           // sigma(I) 0 taken as 0.1
  };
  for (const Case& c : cases) {
    cmdref.IntValue(RefWeight) = c.weight;
    cmdref.IntValue(RefFSquare) = c.fsquare;
    cmdref.IntValue(RefWtSnThL) = c.wtsnthl;
    scal.Scale(1) = 1.f;
    std::vector<std::string> text = {shortrecord({{2, 1, 1}, c.i, c.sig})};
    writem91("w.m91", text);
    EXPECT_EQ(pass("w.m91", false), 0);
    EXPECT_NEAR(refl.wt, c.w, 1e-5f * c.w) << c.weight << " " << c.fsquare << " " << c.i;
    // The same value comes out for an empty file, so it marks a pass with no goodness of fit to
    // report.
    EXPECT_FLOAT_EQ(npcom.GOFAll, -0.01f);
  }
}

TEST_F(SelectTest, UnrealisticSigmaIsWarned) {
  writem91("w.m91", {shortrecord({{2, 1, 1}, 400.f, 0.f})});
  pass("w.m91", false);
  // Stopping returns the text and ends the capture, so it is started again at once.
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("the reflection : (2,1,1) has unreallictic sig(I)"), std::string::npos) << out;
}

TEST_F(SelectTest, EmptyFileGivesZeroCounts) {
  writem91("e.m91", {});
  EXPECT_EQ(pass("e.m91", true), 0);
  EXPECT_EQ(npcom.NRefRead, 0);
  EXPECT_EQ(rfact.NAll(1), 0);
  EXPECT_FLOAT_EQ(npcom.GOFAll, -0.01f);
  EXPECT_EQ(lines("run.m80"), std::vector<std::string>{" 999"});
}

TEST_F(SelectTest, SkipbadTakesTheM80RecordBack) {
  // Observed equal to calculated except one reflection whose Fo is doubled.
  std::vector<Rec> recs;
  for (const auto& r : p21().refl) {
    // Strong reflections only, so that sigma(I) = 1 is small beside each intensity of at least
    // 100.
    if (r.a < 10. || recs.size() == 10) continue;
    recs.push_back({{r.h[0], r.h[1], r.h[2]}, float(r.a * r.a), 1.f});
  }
  ASSERT_EQ(recs.size(), 10u);
  // Intensity goes with the square of F, so a factor of 4 doubles Fo.
  recs[4].i *= 4.f;
  cmdref.IntValue(RefSkipBad) = 1;
  run(recs);
  // The .m83 file still lists the bad reflection. It is taken out of the .m80 records and of the R
  // sums, which count 9.
  EXPECT_EQ(m83().size(), 10u);
  const auto m80 = lines("run.m80");
  ASSERT_EQ(m80.size(), 10u);  // nine reflections and the end record
  // The bound leaves out the last line, the end record, which holds no indices.
  for (size_t k = 0; k + 1 < m80.size(); ++k) {
    int h[3];
    recread("(3i4)", m80[k], {recarrin(h, 3)});
    EXPECT_FALSE(h[0] == recs[4].h[0] && h[1] == recs[4].h[1] && h[2] == recs[4].h[2]);
  }
  EXPECT_EQ(npcom.NSkipBad, 1);
  EXPECT_EQ(rfact.NAll(1), 9);
  bool listed = false;
  for (const std::string& l : lines("run.ref"))
    if (l.find('#') != std::string::npos) listed = true;
  EXPECT_TRUE(listed);
}

}  // namespace

namespace {

// R sums of a three-dimensional pass: class 1 only; unobserved reflections count in NAll.
TEST_F(SelectTest, RSumsOfClassOne) {
  std::vector<Rec> recs = Six;
  // 20 is below 3 sigma(I) = 30, so NObs is one less than NAll.
  recs[1].i = 20.f;  // unobserved
  run(recs);
  EXPECT_EQ(rfact.NAll(1), 6);
  EXPECT_EQ(rfact.NObs(1), 5);
  for (int c = 2; c <= NRClass; ++c) EXPECT_EQ(rfact.NAll(c), 0) << c;
  double sum = 0., den = 0.;
  for (const auto& r : m83()) {
    sum += std::fabs(r.fo - r.fc);
    den += r.fo;
  }
  // The sums are rebuilt from the rounded numbers of the .m83 records, hence the relative
  // tolerances.
  EXPECT_NEAR(rfact.RNumAll(1), sum, 1e-3 * sum);
  EXPECT_NEAR(rfact.RDenAll(1), den, 1e-4 * den);
  // Over the six records h runs from 1 to 2, k from 0 to 2 and l from 1 to 3.
  EXPECT_EQ(rfact.IHMin(1), 1);
  EXPECT_EQ(rfact.IHMax(2), 2);
  EXPECT_EQ(rfact.IHMin(3), 1);
}

TEST_F(SelectTest, AccuracyFailureEndsThePass) {
  accur.accfail = 1;
  EXPECT_EQ(run(Six), 1);
  bool said = false;
  for (const std::string& l : lines("run.ref"))
    if (l == " the last (conflict reflection) is") said = true;
  EXPECT_TRUE(said);
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("desired accuracy cannot be achieved"), std::string::npos) << out;
  // The flag is global and would end the passes of later tests too.
  accur.accfail = 0;
}

}  // namespace
