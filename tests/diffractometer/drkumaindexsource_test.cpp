// The structure's reflections as the indexing tool's source: the export to the structure's
// ".tab" (vectors of the cell's reciprocal metric, zero matrices), the limits and skips, the
// one peak of h and -h, the .m91 form, and the deletion of the structure's copy of .m50 at the end.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "datred/datred_scratch.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumatableread.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "files/m50/iom50.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;
namespace fs = std::filesystem;

namespace {

class Source0 : public DialogTest {
 protected:
  Source0() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    clocktest(true, 0);
    unitcloseall();
    dir_ = scratch_.make("vornsrc0").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    std::ofstream("s.m50") << datredtest::P21cM50;
    for (int i = 1; i <= 9; i++) units.ExistM(i) = 0;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    // (1 2 3) and its opposite, a weak one, an excluded one, a standard, (0 0 4).
    std::vector<datredtest::M95Rec> recs = {{1, 2, 3, 100.f, 10.f}, {-1, -2, -3, 120.f, 10.f},
                                            {2, 0, 0, 50.f, 10.f},  {0, 2, 0, 300.f, 10.f, -1},
                                            {1, 1, 1, 200.f, 10.f}, {0, 0, 4, 1000.4f, 10.f}};
    recs[4].run = -5;
    ASSERT_TRUE(datredtest::writem95(recs));
    units.ExistM(7) = 1;
    std::ofstream("s.m50copy") << "x\n";
    units.M50CopyName = tofield(dir_ + "/s.m50copy", 256);
    drpeaks.SinThLMin = 0.f;
    drpeaks.SinThLMax = 1.f;
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    units.M50CopyName = std::string(256, ' ');
    fs::current_path(old_);
    scratch_.remove();
    clocktest(false);
    DialogTest::TearDown();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

void clickbox(const std::string& label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

// |h| from the cell's reciprocal metric: G* = G^-1 of a = 7.1, b = 9.3, c = 11.2, beta 104.5.
double reclength(const int* h) {
  const double a = 7.1, b = 9.3, c = 11.2, be = 104.5 * kPi / 180.;
  const double s = std::sin(be);
  const double as = 1. / (a * s), bs = 1. / b, cs = 1. / (c * s), cbs = -std::cos(be);
  const double d2 = h[0] * h[0] * as * as + h[1] * h[1] * bs * bs + h[2] * h[2] * cs * cs +
                    2. * h[0] * h[2] * as * cs * cbs;
  return std::sqrt(d2);
}

TEST_F(Source0, ExportToTab) {
  script({[] { clickbox("%Export reflection to KUMA tab file"); }, [] { key(KeyEnter); }});
  drkumaindex(0);
  EXPECT_FALSE(fs::exists("s.m50copy"));
  ASSERT_TRUE(fs::exists("s.tab"));
  std::ifstream f("s.tab");
  std::string l;
  std::getline(f, l);
  EXPECT_EQ(l, "3");  // no duplicate test on export; weak, excluded and standard skipped
  const int hs[3][3] = {{1, 2, 3}, {-1, -2, -3}, {0, 0, 4}};
  const int ints[3] = {100, 120, 1000};
  for (int r = 0; r < 3; r++) {
    ASSERT_TRUE(std::getline(f, l));
    float x4[4];
    int inten = 0;
    ASSERT_TRUE(kumapeakread(l, x4, inten)) << l;
    const double len = std::sqrt(double(x4[0]) * x4[0] + double(x4[1]) * x4[1] + double(x4[2]) * x4[2]);
    EXPECT_NEAR(len, 0.71073 * reclength(hs[r]), 1e-6) << r;
    EXPECT_NEAR(x4[3], len, 1e-6) << r;
    EXPECT_EQ(inten, ints[r]);
  }
  // Read back: the three peaks and no matrix.
  drpeaks.NPeak = 0;
  openfile(30, "s.tab", "formatted", "old");
  ASSERT_EQ(drkumatableread(30), 0);
  closeifopened(30);
  EXPECT_EQ(drpeaks.NPeak, 3);
  EXPECT_EQ(drpeaks.HaveTableUB, 0);
}

// Indexing: h and -h make one peak, with the indices as read and the vector of the cell.
TEST_F(Source0, IndexingTakesHOnce) {
  script({[] { key(KeyEnter); }, [] { key(KeyEsc); }});
  drkumaindex(0);
  EXPECT_FALSE(fs::exists("s.tab"));
  EXPECT_FALSE(fs::exists("s.m50copy"));
  ASSERT_EQ(drpeaks.NPeak, 2);
  EXPECT_FLOAT_EQ(drpeaks.PeakHkl(3, 1), 3.f);
  EXPECT_FLOAT_EQ(drpeaks.PeakHkl(3, 2), 4.f);
  EXPECT_EQ(drpeaks.PeakInt(2), 1000);
  const int h[3] = {1, 2, 3};
  EXPECT_NEAR(drpeaks.PeakLen(1), reclength(h), 1e-6);
  EXPECT_EQ(drpeaks.HaveTableUB, 0);
}

// Without .m95 the reflections of .m91 in its first format, to a first index above 900.
TEST_F(Source0, IndexingFromM91) {
  units.ExistM(7) = 0;
  units.ExistM(4) = 1;
  std::ofstream("s.m91") << "   1   2   3    100.0     10.0\n"
                         << "   0   0   4    900.0     10.0\n"
                         << "   1   0   0     20.0     10.0\n"
                         << " 999   0   0      0.0      0.0\n"
                         << "   2   2   2    500.0     10.0\n";
  script({[] { key(KeyEnter); }, [] { key(KeyEsc); }});
  drkumaindex(0);
  ASSERT_EQ(drpeaks.NPeak, 2);
  EXPECT_FLOAT_EQ(drpeaks.PeakHkl(1, 1), 1.f);
  EXPECT_FLOAT_EQ(drpeaks.PeakHkl(3, 2), 4.f);
  EXPECT_EQ(drpeaks.PeakInt(2), 900);
}

}  // namespace
