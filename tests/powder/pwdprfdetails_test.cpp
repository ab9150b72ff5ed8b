// The .prf of a Le Bail run on NaCl read back by the viewer, and its component curves: the
// list equals the decomposition's peaks, the recomputed total follows the stored calculated
// profile within a pixel, and more than 100 components need the user's consent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/m40/iom40.h"
#include "files/m50_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdlebail.h"
#include "powder/pwdprfkresli.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfoptions.h"
#include "refine/refine.h"
#include "powder/gaussprofile_scratch.h"

using namespace vorn;
using m50test::readbytes;

namespace {

std::string data(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

class PrfDetails : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetpwdp();
    resetlbfit();
    resetklicer();
    resetprofkr();
    resetprofop();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    clocktest(true);
    use(readbytes(data("nacl_ka1.m50")));
    ASSERT_EQ(read(), "");
    pwdtest::gaussprofile();
    std::filesystem::copy_file(data("nacl_ka1.m92"), "s.m92");
    units.ExistM(5) = 1;
    units.ErrFlag = 0;
    iom40(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    // The graph window of the viewer; no graphics, so only the layout is made.
    worksp.XMinAcWin = worksp.XMinGrWin = 10.f;
    worksp.XMaxAcWin = worksp.XMaxGrWin = 270.f;
    worksp.YMinAcWin = worksp.YMinGrWin = 5.f;
    worksp.YMaxAcWin = worksp.YMaxGrWin = 195.f;
    messages();
  }
  void TearDown() override {
    resetworksp();
    clocktest(false);
    M50Test::TearDown();
  }
  void viewer() {
    pwdprfnacti(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    profop.PointsForced = true;
    profop.ZeroLines = false;
    profop.Details = false;
    profop.KeepLayout = false;
    profop.SumMode = 3;
    int ich = 0, init = 1, reread = 0, m92 = 0;
    pwdprfoptions(ich, init, reread, m92);
  }
  void draw() {
    float th1 = -1.f, th2 = -1.f, ymax = 0.f;
    pwdprfkresli(0, -1, th1, th2, ymax, j1_, j2_);
  }
  int j1_ = 0, j2_ = 0;
};

TEST_F(PrfDetails, LeBailFileReadsBackAndTheTotalFollowsTheStoredProfile) {
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The peaks as the decomposition holds them, in the order of their written 2theta.
  struct Peak {
    double th, shift;
    int ind[3];
    float mult;
  };
  std::vector<Peak> peaks;
  for (int k = 1; k <= lbfit.NLB; ++k)
    peaks.push_back({lbfit.ThLB(k) * kToDeg, lbfit.ShLB(k) * kToDeg,
                     {lbfit.IhLB(1, k), lbfit.IhLB(2, k), lbfit.IhLB(3, k)}, lbfit.MultLB(k)});
  std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.th < b.th; });
  // The intensities as written, taken from the text.
  std::vector<std::pair<double, double>> written;  // 2theta, intensity
  {
    std::ifstream in("s.prf");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind(" 999", 0) != 0)
      written.emplace_back(std::strtod(line.substr(21, 10).c_str(), nullptr),
                           std::strtod(line.substr(41, 15).c_str(), nullptr));
    std::stable_sort(written.begin(), written.end());
  }
  viewer();
  ASSERT_EQ(profkr.NBragg, static_cast<int>(peaks.size()));
  ASSERT_EQ(written.size(), peaks.size());
  EXPECT_GE(profkr.NBragg, 5);
  // Reflections at one position (333 and 511) may come in either order: the elements are
  // compared as sets of position, index set and multiplicity.
  using Item = std::tuple<std::array<int, 3>, float, double>;  // index set, multiplicity, 2theta
  auto indexset = [](const int* ind) {
    std::array<int, 3> a = {std::abs(ind[0]), std::abs(ind[1]), std::abs(ind[2])};
    std::sort(a.begin(), a.end());
    return a;
  };
  std::vector<Item> want, got;
  for (int i = 1; i <= profkr.NBragg; ++i) {
    const Peak& p = peaks[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(prflist.BraggArr(i) + prflist.BraggShift(i), p.th, 1e-4) << i;
    EXPECT_NEAR(prflist.BraggArr(i), p.th - p.shift, 2e-4) << i;
    const double w = written[static_cast<std::size_t>(i - 1)].second;
    EXPECT_NEAR(prflist.BraggInt(i), w, 1e-5 * std::fabs(w) + 1e-30) << i;
    want.emplace_back(indexset(p.ind), p.mult, p.th);
    const int ind[3] = {prflist.BraggInd(1, i), prflist.BraggInd(2, i), prflist.BraggInd(3, i)};
    got.emplace_back(indexset(ind), prflist.BraggAux(i), prflist.BraggArr(i) + prflist.BraggShift(i));
    EXPECT_EQ(prflist.BraggCode(i), 2) << i;
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i])) << i;
    EXPECT_FLOAT_EQ(std::get<1>(got[i]), std::get<1>(want[i])) << i;
    EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-4) << i;
  }
  EXPECT_EQ(profkr.PrfKind, 1);
  // The components over the whole pattern: the recomputed total stays within one pixel of the
  // stored calculated profile, so sum mode 3 draws no total.
  profop.Details = true;
  prflist.PrfSumY.fill(-1.f);
  draw();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_LT(j1_, j2_);
  const float pixel = worksp.PixelHeight > 0.f ? worksp.PixelHeight : 0.1f;
  for (int i = j1_; i <= j2_; ++i)
    ASSERT_LE(std::fabs(prflist.PrfSumY(i) - pwdp.YcPwd(i)) * profkr.PixPerInt, pixel) << i;
}

TEST_F(PrfDetails, MoreThanOneHundredComponentsAsk) {
  pwdlebail(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  viewer();
  const int nb = profkr.NBragg;
  ASSERT_GE(nb, 1);
  // n copies of the first reflection inside the pattern.
  for (int n : {100, 101}) {
    SCOPED_TRACE(n);
    for (int k = 1; k <= n; ++k) {
      prflist.BraggArr(k) = 30.f + 0.01f * float(k);
      prflist.BraggShift(k) = 0.f;
      prflist.BraggInt(k) = 10.f;
      prflist.BraggCode(k) = 2;
      for (int j = 1; j <= 6; ++j) prflist.BraggInd(j, k) = j <= 3 ? 1 : 0;
    }
    profkr.NBragg = n;
    profop.Details = true;
    prflist.PrfSumY.fill(-1.f);
    messages();
    draw();
    const std::string m = messages();
    if (n == 101) {
      EXPECT_NE(m.find("You are about to plot component functions for"), std::string::npos) << m;
      EXPECT_NE(m.find(" 101 bragg peaks. Do you want to continue?"), std::string::npos) << m;
      // No, the preselected answer: no components.
      EXPECT_FLOAT_EQ(prflist.PrfSumY(j1_), -1.f);
    } else {
      EXPECT_EQ(m.find("bragg peaks"), std::string::npos) << m;
      EXPECT_NE(prflist.PrfSumY(j1_), -1.f);
    }
  }
}

}  // namespace
