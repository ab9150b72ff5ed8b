// The decay and Lp correction of .m95: factors against the textbook Lp and the exact decay of
// the data, what stays unchanged, the summary line, and the edge cases of the standards.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/corrections/korstlp.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

const char* const Head = "import_report_begin\nimported from s.dat\n  2 runs\nimport_report_end\n";
const char* const Fragment = "datred\nstandards: ?\nstandards:\nabsorption: ?\nend\n";

struct Rec {
  int no;  // negative: a standard
  int h, k, l;
  float theta, ri, time;
  int flag = 1;
};

void writerecs(const std::vector<Rec>& recs) {
  datredtest::writebytes("s.m95", Head);
  ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "unknown"), UnitOk);
  std::string line;
  while (unitreadrecord(95, line) == UnitOk) {
  }
  for (const Rec& r : recs) {
    resetm95refl();
    m95refl.RefNo95 = r.no;
    m95refl.Ih95(1) = r.h;
    m95refl.Ih95(2) = r.k;
    m95refl.Ih95(3) = r.l;
    m95refl.Ang95(4) = r.theta;
    m95refl.Ri95 = r.ri;
    m95refl.Rs95 = 1.f;
    m95refl.Time95 = r.time;
    m95refl.Flag95(1) = r.flag;
    m95refl.Flag95(2) = 1;
    m95refl.CorrLp95 = 0.777f;
    drputreflectiontom95(95);
  }
  unitclose(95);
  m94info.nref95 = static_cast<int>(recs.size());
}

// Intensities of two standards decaying linearly or exponentially, measured at t = 0..400.
float decayed(int model, float i0, float t) {
  return model == 2 ? static_cast<float>(i0 * std::exp(-0.0005 * t)) : i0 * (1.f - 0.0005f * t);
}

// Two standards (5 measurements each, one more disabled), ordinary reflections between them,
// one of them disabled.
std::vector<Rec> decayfile(int model) {
  std::vector<Rec> v;
  int n = 0;
  for (int j = 0; j < 5; j++) {
    const float t = 100.f * j;
    v.push_back({-1, 1, -2, 3, 10.f, decayed(model, 6000.f, t), t});
    v.push_back({-2, 0, 0, 4, 12.f, decayed(model, 2000.f, t), t});
    if (j == 2) v.push_back({-1, 1, -2, 3, 10.f, 99999.f, t + 1.f, -1});
    if (j < 4)
      for (int r = 0; r < 3; r++)
        v.push_back({++n, r, 1, j, 5.f + 20.f * r + 3.f * j, 500.f, t + 25.f * (r + 1), r == 1 && j == 1 ? -1 : 1});
  }
  return v;
}

// Textbook P: a mosaic monochromator (1 + cos^2 2a cos^2 2t)/(1 + cos^2 2a) and a perfect one
// (1 + |cos 2a| cos^2 2t)/(1 + |cos 2a|), averaged for the P4.
double textbookp(double theta, double cm, bool p4) {
  const double c2 = std::pow(std::cos(2. * theta * kPi / 180.), 2);
  if (!p4) return (1. + c2) / 2.;
  return .5 * (1. + cm * cm * c2) / (1. + cm * cm) + .5 * (1. + cm * c2) / (1. + cm);
}

// The structure "s" in a scratch directory, on a small exact canvas (the plots are drawn).
class Korstlp : public dialogtest::DialogTest {
 protected:
  Korstlp() : DialogTest(600) {}
  void SetUp() override {
    unitcloseall();
    m50test::resetmodel();
    importtest::resetdatred();
    DialogTest::SetUp();
    dir_ = scratch_.make("vornkorstlp").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    datredtest::writebytes("s_datred.tmp", Fragment);
    m94info.corrlp = 0;
    m94info.difcode = 2;
    atomy.CosMon = atomy.CosMon2 = 1.f;
  }
  void TearDown() override {
    unitcloseall();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    m50test::resetmodel();
    importtest::resetdatred();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
  // Chooses the model's menu letter (none for Esc) and goes past each standard's plot; the
  // first look of the progress window takes one key.
  void runwith(const char* letter, int plots) {
    if (letter == nullptr) dialogtest::key(KeyEsc);
    else dialogtest::type(letter);
    for (int i = 0; i <= plots; i++) dialogtest::key(KeyEnter);
    units.ErrFlag = 0;
    korstlp();
    dllscriptreset();
  }
};

TEST_F(Korstlp, FactorsFollowTheDecayOfTheStandardsAndTheLp) {
  struct Case {
    const char* letter;
    int model;
  };
  for (const Case& c : std::vector<Case>{{"l", 1}, {"e", 2}, {"s", 3}, {"n", 4}}) {
    SCOPED_TRACE(c.letter);
    const std::vector<Rec> recs = decayfile(c.model == 2 ? 2 : 1);
    writerecs(recs);
    const std::string before = datredtest::readbytes("s.m95");
    runwith(c.letter, 2);
    ASSERT_EQ(units.ErrFlag, 0);
    const std::vector<M95refl> out = datredtest::readm95records();
    ASSERT_EQ(out.size(), recs.size());
    for (std::size_t i = 0; i < recs.size(); i++) {
      const Rec& r = recs[i];
      if (r.no < 0 || r.flag < 0) {
        EXPECT_FLOAT_EQ(out[i].CorrLp95, 0.777f) << i;
        continue;
      }
      // Both standards together follow 8000 (1 - 0.0005 t) or 8000 exp(-0.0005 t).
      const double f = c.model == 4 ? 1. : 20000. / decayed(c.model == 2 ? 2 : 1, 8000.f, r.time);
      const double th = r.theta * kPi / 180.;
      const double want = f * std::sin(2. * th) / textbookp(r.theta, 1., false);
      EXPECT_NEAR(out[i].CorrLp95, want, 2e-5 * want) << i;
    }
    // The head block and every standard and disabled record as they were.
    const std::string after = datredtest::readbytes("s.m95");
    EXPECT_EQ(after.substr(0, std::string(Head).size()), Head);
    EXPECT_EQ(datredtest::lines(after).size(), datredtest::lines(before).size());
    EXPECT_EQ(m94info.corrlp, 1);
    EXPECT_EQ(zakladd.StdInd(2, 1), -2);
    EXPECT_EQ(zakladd.StdInd(3, 2), 4);
  }
}

TEST_F(Korstlp, SummaryLineHoldsCountDecayAndIndices) {
  writerecs(decayfile(1));
  runwith("l", 2);
  // S runs from 8000 (1 - 0.0005 25) = 7900 to 8000 (1 - 0.0005 375) = 6500 over the
  // 12 enabled reflections; D = 100 max(max - mean, mean - min)/mean.
  std::vector<double> s;
  for (const Rec& r : decayfile(1))
    if (r.no > 0 && r.flag > 0) s.push_back(8000. * (1. - 0.0005 * r.time));
  double sum = 0., lo = 1e30, hi = 0.;
  for (double v : s) sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
  const double mean = sum / s.size(), d = 100. * std::max(hi - mean, mean - lo) / mean;
  char want[80];
  std::snprintf(want, sizeof want, "standards:  2%6.1f   1  -2   3   0   0   4", d);
  EXPECT_EQ(datredtest::readbytes("s_datred.tmp"), "datred\n" + std::string(want) + "\nstandards:\nabsorption: ?\nend\n");
}

TEST_F(Korstlp, TenStandardsContinueOnTheNextLine) {
  std::vector<Rec> recs;
  for (int j = 0; j < 2; j++)
    for (int k = 1; k <= 11; k++) recs.push_back({-k, k, 0, 0, 10.f, 1000.f, 10.f * j + k});
  recs.push_back({1, 1, 1, 1, 30.f, 100.f, 50.f});
  writerecs(recs);
  runwith("l", 10);
  const std::string con = console();
  std::size_t count = 0;
  for (std::size_t p = con.find("maximum number of standard"); p != std::string::npos;
       p = con.find("maximum number of standard", p + 1))
    count++;
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(datredtest::readbytes("s_datred.tmp"),
            "datred\nstandards: 10   0.0   1   0   0   2   0   0   3   0   0   4   0   0\n"
            "standards:   5   0   0   6   0   0   7   0   0   8   0   0\nabsorption: ?\nend\n");
}

TEST_F(Korstlp, EdgeCases) {
  // Leaving the menu changes no file.
  writerecs(decayfile(1));
  const std::string before = datredtest::readbytes("s.m95");
  runwith(nullptr, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  EXPECT_EQ(datredtest::readbytes("s_datred.tmp"), Fragment);
  EXPECT_EQ(m94info.corrlp, 0);

  // Standards measured once: the warning, F 1, and a P4 with a monochromator.
  const float cm = 1.f - 2.f * std::pow(0.71073f / 6.7079f, 2.f);
  atomy.CosMon = cm;
  atomy.CosMon2 = cm * cm;
  m94info.difcode = 3;
  writerecs({{-1, 1, 0, 0, 10.f, 900.f, 0.f}, {1, 2, 0, 0, 0.f, 50.f, 5.f}, {2, 3, 0, 0, -17.5f, 50.f, 6.f},
             {-2, 0, 1, 0, 10.f, 900.f, 7.f}, {3, 4, 0, 0, 33.25f, 50.f, 8.f}});
  runwith("l", 0);
  EXPECT_NE(console().find("the number of standard reflections isn't sufficient"), std::string::npos);
  const std::vector<M95refl> out = datredtest::readm95records();
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].CorrLp95, 0.f);
  for (int i : {2, 4}) {
    const double th = std::fabs(out[i].Ang95(4));
    const double want = std::sin(2. * th * kPi / 180.) / textbookp(th, cm, true);
    EXPECT_NEAR(out[i].CorrLp95, want, 2e-5 * want) << i;
  }
  EXPECT_EQ(datredtest::lines(datredtest::readbytes("s_datred.tmp"))[1], "standards:  0   0.0");
}

TEST(DecayFit, FunctionTextsAndDegenerateFits) {
  EXPECT_EQ(decayfunctiontext(1, 1234.4, -0.00012), "I=1234*(1-0.000120*t)");
  EXPECT_EQ(decayfunctiontext(2, 1234.4, -0.00012), "I=1234*exp(-0.000120*t)");
  EXPECT_EQ(decayfunctiontext(1, 5000., 0.), "I=5000*(1+0.000000*t)");
  // All at one time, or a zero intensity under the exponential model: the mean, no slope.
  DecayStandard s;
  s.t = {5.f, 5.f, 5.f};
  s.ri = {100.f, 200.f, 300.f};
  s.sum = 600.;
  for (int model : {1, 2}) {
    decayfit(model, s);
    EXPECT_DOUBLE_EQ(s.a, 200.);
    EXPECT_DOUBLE_EQ(s.b, 0.);
  }
  s.t = {0.f, 10.f, 20.f};
  s.ri = {100.f, 0.f, 300.f};
  s.sum = 400.;
  decayfit(2, s);
  EXPECT_NEAR(s.a, 400. / 3., 1e-9);
  EXPECT_EQ(s.b, 0.);
  // The step-like polyline, the first segment extrapolated before the first measurement.
  s.cursor = 1;
  EXPECT_DOUBLE_EQ(decayvalue(3, s, -10.), 200.);
  EXPECT_DOUBLE_EQ(decayvalue(3, s, 5.), 50.);
  EXPECT_DOUBLE_EQ(decayvalue(3, s, 15.), 150.);
  EXPECT_DOUBLE_EQ(decayvalue(3, s, 30.), 600.);
}

}  // namespace

namespace {

// 300 reflections and 3 standards of 40 measurements (tools/ref/decay300_numpy.py): every
// model against numpy's fits and Lp; the head, the standards and the disabled records stay
// as they were, byte for byte.
TEST_F(Korstlp, ThreeHundredRecordsAgainstNumpy) {
  const std::string input = datredtest::fixture("decay300.m95");
  std::map<int, std::vector<double>> ref;
  std::vector<std::string> want;
  {
    std::istringstream in(datredtest::fixture("decay300_ref.txt"));
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (line.rfind("line ", 0) == 0) {
        want.push_back(line.substr(7));
        continue;
      }
      std::istringstream s(line);
      int n = 0;
      s >> n;
      for (double v; s >> v;) ref[n].push_back(v);
    }
  }
  ASSERT_EQ(want.size(), 4u);
  ASSERT_EQ(ref.size(), 287u);
  const char* const letters[4] = {"l", "e", "s", "n"};
  const std::vector<std::string> before = datredtest::lines(input);
  for (int model = 1; model <= 4; model++) {
    SCOPED_TRACE(model);
    datredtest::writebytes("s.m95", input);
    datredtest::writebytes("s_datred.tmp", Fragment);
    m94info.nref95 = 421;
    runwith(letters[model - 1], 3);
    ASSERT_EQ(units.ErrFlag, 0);
    int checked = 0;
    for (const M95refl& r : datredtest::readm95records()) {
      if (r.RefNo95 <= 0 || r.Flag95(1) < 0) continue;
      const double w = ref.at(r.RefNo95)[model - 1];
      EXPECT_NEAR(r.CorrLp95, w, 1e-5 * w) << r.RefNo95;
      checked++;
    }
    EXPECT_EQ(checked, 287);
    const std::vector<std::string> after = datredtest::lines(datredtest::readbytes("s.m95"));
    ASSERT_EQ(after.size(), before.size());
    int kept = 0;
    for (std::size_t i = 0; i < before.size(); i++) {
      const bool head = i < 3;
      const bool keep = head || (before[i].size() > 80 && (std::stoi(before[i].substr(0, 6)) < 0 ||
                                                          before[i].substr(before[i].size() - 4, 2) == "-1"));
      if (keep) {
        kept += head ? 0 : 1;
        EXPECT_EQ(after[i], before[i]) << i;
        if (!head) {
          EXPECT_EQ(after[i + 1], before[i + 1]) << i + 1;
        }
      }
    }
    EXPECT_EQ(kept, 121 + 13);  // standards (one measurement disabled) and disabled reflections
    EXPECT_EQ(datredtest::lines(datredtest::readbytes("s_datred.tmp"))[1], want[model - 1]);
  }
}

}  // namespace
