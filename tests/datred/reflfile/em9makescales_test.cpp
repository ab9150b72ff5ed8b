// Common scales of data sets: two P 1 21/c 1 sets against tools/ref/scales_numpy.py, the
// copy on the scale of set 1, and the sets with too few common reflections.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datred/reflfile/em9makescales.h"
#include "datred/reflfile/reflrecord.h"
#include "datred/datred_scratch.h"
#include "files/m50/meze.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

using namespace vorn;
using datredtest::DatredTest;

namespace {


// Plays one scaling run over two scratch files: unit 90 reads s.l90, which the test must write
// beforehand, and unit 91 receives the copy s.l91.
class ScalesTest : public DatredTest {
 protected:
  void TearDown() override {
    unitclose(90);
    unitclose(91);
    DatredTest::TearDown();
  }
  // Modes 0 to 3 as the maker calls them; the first non-zero ierr.
  int run(int nsets) {
    EXPECT_EQ(unitopen(90, "s.l90", UnitForm::Formatted, "old"), UnitOk);
    EXPECT_EQ(unitopen(91, "s.l91", UnitForm::Formatted, "replace"), UnitOk);
    int ierr = 0;
    // Modes 0 and 1 run once for set 1, mode 2 once for each further set, and mode 3 ends the
    // sequence. Each step needs a zero ierr, so a failure on set 2 stops the run and its code is
    // what the caller gets.
    em9makescales(1, 0, ierr);
    if (ierr == 0) em9makescales(1, 1, ierr);
    for (int s = 2; s <= nsets && ierr == 0; ++s) em9makescales(s, 2, ierr);
    if (ierr == 0) em9makescales(1, 3, ierr);
    // Closed before returning because the test reads s.l91 by name afterwards.
    unitclose(90);
    unitclose(91);
    return ierr;
  }
};

TEST_F(ScalesTest, SecondSetAtHalfScale) {
  readm50(datredtest::P21cM50);
  ASSERT_EQ(units.ErrFlag, 0);
  datredtest::writebytes("s.l90", datredtest::fixture("datred/scales.l90"));
  ASSERT_EQ(run(2), 0);
  std::istringstream ref(datredtest::fixture("datred/scales.txt"));
  std::string w;
  double scale, su;
  int ncommon, nall1, nall2;
  // Labels and numbers alternate in the reference; the last word read is the label in front of the
  // eight limits.
  ref >> w >> scale >> w >> su >> w >> ncommon >> w >> nall1 >> w >> nall2 >> w;
  EXPECT_NEAR(em9ave.SetScale(2), scale, 1e-4);
  EXPECT_NEAR(em9ave.SetScaleSU(2), su, 1e-4);
  EXPECT_EQ(em9ave.SetNCommon(2), ncommon);
  EXPECT_EQ(em9ave.SetNAll(1), nall1);
  EXPECT_EQ(em9ave.SetNAll(2), nall2);
  for (int i = 1; i <= 8; ++i) {
    double lim;
    ref >> lim;
    EXPECT_NEAR(meze.FLimits(i), lim, 0.06) << i;
  }
  // The copy: every record of set 1, set-1 records unchanged, set-2 ones scaled, all fields kept.
  std::vector<std::string> in = datredtest::lines(datredtest::readbytes("s.l90"));
  std::vector<std::string> out = datredtest::lines(datredtest::readbytes("s.l91"));
  ASSERT_EQ(in.size(), out.size());
  EXPECT_EQ(out.back(), " 999");
  // The bound leaves out the closing 999 line. Columns 0-11 hold the indices, 12-20 I, 21-29
  // sig(I) and 30-31 the set number, which is 1 throughout the copy.
  for (std::size_t i = 0; i + 1 < in.size(); ++i) {
    EXPECT_EQ(out[i].substr(30, 2), " 1");
    EXPECT_EQ(out[i].substr(32), in[i].substr(32));
    EXPECT_EQ(out[i].substr(0, 12), in[i].substr(0, 12));
    const float ri = std::stof(in[i].substr(12, 9)), ro = std::stof(out[i].substr(12, 9));
    // Rounding to one decimal can move a scaled intensity by 0.05, hence the tolerance of 0.051.
    if (in[i].substr(30, 2) == " 1")
      EXPECT_EQ(out[i], in[i]);
    else
      EXPECT_NEAR(ro, ri * em9ave.SetScale(2), 0.051);
  }
}

// Set 1 of five strong reflections; set 2 shares `common` of them on the ratio 2.
TEST_F(ScalesTest, TooFewCommonReflections) {
  for (int common : {4, 5}) {
    SCOPED_TRACE(common);
    // gtest calls SetUp once before the body, so each pass of the loop calls it again for its own
    // start.
    SetUp();
    readm50(datredtest::P21cM50);
    std::string s;
    char buf[96];
    for (int i = 1; i <= 5; ++i) {
      std::snprintf(buf, sizeof buf, "%4d%4d%4d%9.1f%9.1f 1 0 1\n", i, 1, 1, 1000.f, 10.f);
      s += buf;
    }
    for (int i = 1; i <= common; ++i) {
      // (-i, 1, -1) is the equivalent of (i, 1, 1) by the twofold axis, so a match needs the
      // symmetry and not just equal indices.
      std::snprintf(buf, sizeof buf, "%4d%4d%4d%9.1f%9.1f 2 0 1\n", -i, 1, -1, 500.f, 5.f);
      s += buf;
    }
    // Has the indices of a set-1 reflection but belongs to domain 2. If it were counted, four
    // common reflections would become five and the first case would no longer fail.
    std::snprintf(buf, sizeof buf, "%4d%4d%4d%9.1f%9.1f 2 0 2\n", 5, 1, 1, 500.f, 5.f);  // other domain
    s += buf;
    datredtest::writebytes("s.l90", s + " 999\n");
    messages();
    const int ierr = run(2);
    const std::string m = messages();
    if (common < 5) {
      EXPECT_EQ(ierr, 1);
      EXPECT_NE(m.find("the number of common reflections less than 5"), std::string::npos) << m;
      EXPECT_NE(m.find("It concerns the data set #2"), std::string::npos) << m;
      EXPECT_EQ(em9ave.SetNCommon(2), 0);
    } else {
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(em9ave.SetNCommon(2), 5);
      // All five pairs give 1000/500 = 2 exactly, so there is no scatter and the uncertainty
      // vanishes.
      EXPECT_FLOAT_EQ(em9ave.SetScale(2), 2.f);
      EXPECT_NEAR(em9ave.SetScaleSU(2), 0.f, 1e-6);
    }
  }
}

}  // namespace
