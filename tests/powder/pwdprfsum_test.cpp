// The viewer's recomputed profile on the NaCl structure with a Gaussian peak and a flat
// background: the background start, one reflection's normalised peak (its area is the
// intensity, its centre the listed position plus the shift), the run's total, and the cut of
// a segment at the top of the curve area.
#include "powder/pwdprfsum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/m50_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "platform/strings/fieldtext.h"
#include "powder/powder.h"
#include "powder/pwdprfprus.h"
#include "powder/gaussprofile_scratch.h"

using namespace vorn;
using m50test::readbytes;

namespace {

class PrfSum : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    use(readbytes(std::string(VORN_TEST_DATA) + "/powder/lebail/nacl_ka1.m50"));
    ASSERT_EQ(read(), "");
    pwdtest::gaussprofile();
    pwdc.Mir = 0.f;
    resetpwdp();
    // 20 to 40 degrees in steps of 0.01.
    pwdp.NPnts = 2001;
    for (int i = 1; i <= pwdp.NPnts; ++i) {
      pwdp.DegPwd(i) = 20.f + 0.01f * float(i - 1);
      pwdp.YoPwd(i) = 100.f;
    }
    // 200 at 27.37 (111 of NaCl with a shift of 0.03), and 400 far outside the range.
    PrfList& b = prflist;
    const int ind[2][3] = {{1, 1, 1}, {6, 0, 0}};
    const float pos[2] = {27.34f, 100.f}, shift[2] = {0.03f, 0.f}, in[2] = {200.f, 400.f};
    for (int k = 1; k <= 2; ++k) {
      for (int j = 1; j <= 6; ++j) b.BraggInd(j, k) = j <= 3 ? ind[k - 1][j - 1] : 0;
      b.BraggArr(k) = pos[k - 1];
      b.BraggShift(k) = shift[k - 1];
      b.BraggInt(k) = in[k - 1];
      b.BraggCode(k) = 2;
    }
    b.PrfCompY.fill(-1.f);
  }
};

TEST_F(PrfSum, PeakOnBackgroundAndTheTotal) {
  PrfList& b = prflist;
  const int j1 = 101, j2 = 1901;
  pwdprfsum(j1, j2, 1, 1, 1);  // first wins over last
  double area = 0., moment = 0., excess = 0.;
  int top = j1;
  for (int i = j1; i <= j2; ++i) {
    ASSERT_FLOAT_EQ(b.PrfBackY(i), 50.f) << i;
    const double c = b.PrfCompY(i) - b.PrfBackY(i);
    ASSERT_GE(c, 0.);
    EXPECT_FLOAT_EQ(b.PrfSumY(i), b.PrfCompY(i)) << i;
    area += c * 0.01 * kToRad;
    moment += c * pwdp.DegPwd(i);
    excess += c;
    if (b.PrfCompY(i) > b.PrfCompY(top)) top = i;
  }
  // A normalised profile in radians of 2theta: the area is the intensity.
  EXPECT_NEAR(area, 200., 2.);
  EXPECT_NEAR(moment / excess, 27.37, 0.002);
  EXPECT_NEAR(pwdp.DegPwd(top), 27.37f, 0.006f);
  // Points outside the range keep their values.
  EXPECT_FLOAT_EQ(b.PrfCompY(j1 - 1), -1.f);
  EXPECT_FLOAT_EQ(b.PrfCompY(j2 + 1), -1.f);
  // A reflection whose window lies outside the range adds nothing.
  std::vector<float> before(b.PrfSumY.data() + j1 - 1, b.PrfSumY.data() + j2);
  pwdprfsum(j1, j2, 2, 0, 0);
  for (int i = j1; i <= j2; ++i) {
    ASSERT_FLOAT_EQ(b.PrfCompY(i), 50.f) << i;
    ASSERT_FLOAT_EQ(b.PrfSumY(i), before[static_cast<std::size_t>(i - j1)]) << i;
  }
  // The closing call: the total into the component curve over the range only.
  const float sum = b.PrfSumY(top), back = b.PrfBackY(top);
  b.PrfCompY(j1 - 1) = -7.f;
  pwdprfsum(j1, j2, 0, 0, 1);
  EXPECT_FLOAT_EQ(b.PrfCompY(top), sum);
  EXPECT_GT(sum, 60.f);
  EXPECT_FLOAT_EQ(b.PrfSumY(top), sum);
  EXPECT_FLOAT_EQ(b.PrfBackY(top), back);
  EXPECT_FLOAT_EQ(b.PrfCompY(j1 - 1), -7.f);
}

TEST(PrfPrus, SegmentCutAtTheLimit) {
  struct Case {
    float xa, ya, xb, yb, ylim, wantx;
  };
  const Case cases[] = {
      {0.f, 0.f, 2.f, 4.f, 2.f, 1.f},
      {10.f, 50.f, 14.f, 30.f, 40.f, 12.f},
      {-3.f, 1.f, 1.f, 9.f, 7.f, 0.f},
  };
  for (const Case& c : cases) {
    float xb = c.xb, yb = c.yb, xs = 0.f, ys = 0.f;
    pwdprfprus(c.xa, c.ya, xb, yb, xs, ys, c.ylim);
    EXPECT_FLOAT_EQ(xb, c.wantx);
    EXPECT_FLOAT_EQ(yb, c.ylim);
    EXPECT_FLOAT_EQ(xs, c.xb);
    EXPECT_FLOAT_EQ(ys, c.yb);
  }
}

}  // namespace
