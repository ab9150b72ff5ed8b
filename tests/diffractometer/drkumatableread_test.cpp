// Reading a KUMA peak table or a Bruker .p4p file into the held list: files written by another
// program's rules, the limits dialog only from 1000 peaks, the 2000-peak limit, a table
// without matrix and damaged records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diffractometer/drkumatableread.h"
#include "diffractometer/drp4pread.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "platform/blocks/baskeys.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

constexpr int Unit = 30;

class KumaRead : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornkuma").string();
    ASSERT_FALSE(dir_.empty());
    drpeaks.NPeak = 0;
    drpeaks.SinThLMin = 0.f;
    drpeaks.SinThLMax = 1.f;
  }
  void TearDown() override {
    closeifopened(Unit);
    dllscriptreset();
    scratch_.remove();
    DialogTest::TearDown();
  }
  void open(const std::string& text) {
    closeifopened(Unit);
    const std::string name = dir_ + "/t.tab";
    std::ofstream(name) << text;
    openfile(Unit, name, "formatted", "old");
  }
  // n peaks of intensity inten along x, a matrix row block (zeros when none), the tail.
  static std::string table(int n, int inten, bool matrix) {
    std::string t = std::to_string(n) + "\n";
    const float x4[4] = {0.1f, 0.2f, 0.3f, 0.f};
    for (int i = 0; i < n; i++) t += kumapeakwrite(x4, inten, 0) + "\n";
    const float row[3] = {matrix ? 0.05f : 0.f, 0.f, 0.f}, zero[3] = {0.f, 0.f, 0.f};
    for (int r = 0; r < 3; r++) t += kumarowwrite(r == 0 ? row : zero) + "\n" + kumarowwrite(zero) + "\n";
    for (int r = 0; r < 6; r++) t += kumarowwrite(zero) + "\n";
    return t + "         0         1\n";
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(KumaRead, TableOfAnotherProgram) {
  std::ifstream f(VORN_TEST_DATA "/diffractometer/peaks.tab");
  std::stringstream s;
  s << f.rdbuf();
  open(s.str());
  EXPECT_EQ(drkumatableread(Unit), 0);
  ASSERT_EQ(drpeaks.NPeak, 12);
  std::ifstream r(VORN_TEST_DATA "/ref/peaktables_cctbx.txt");
  int npeak = 0, nrow = 0;
  for (std::string l; std::getline(r, l);) {
    std::istringstream w(l);
    std::string kind;
    int i;
    double x[3];
    w >> kind >> i >> x[0] >> x[1] >> x[2];
    if (kind == "tab") {
      for (int k = 0; k < 3; k++) EXPECT_NEAR(drpeaks.PeakX(k + 1, i), x[k], 1e-6);
      ++npeak;
    } else if (kind == "tabub") {
      for (int k = 0; k < 3; k++) EXPECT_NEAR(drpeaks.TableUB(i, k + 1), x[k], 1e-6);
      ++nrow;
    }
  }
  EXPECT_EQ(npeak, 12);
  EXPECT_EQ(nrow, 3);
  EXPECT_EQ(drpeaks.HaveTableUB, 1);
}

TEST_F(KumaRead, DialogOnlyFromAThousandPeaks) {
  struct Case {
    int n, result, npeak;
  };
  for (const Case c : {Case{999, 0, 999}, Case{1000, 1, 0}}) {
    drpeaks.NPeak = 0;
    open(table(c.n, 5, true));
    key(KeyEsc);
    const int queued = dllscriptpending();
    EXPECT_EQ(drkumatableread(Unit), c.result) << c.n;
    EXPECT_EQ(drpeaks.NPeak, c.npeak);
    if (c.n < 1000) {
      EXPECT_EQ(dllscriptpending(), queued);
    }
    dllscriptreset();
  }
}

TEST_F(KumaRead, MoreThanTwoThousandPeaksAskForNewLimits) {
  // Ok in the dialog; the message; the dialog again, left by Esc.
  open(table(2001, 5, true));
  key(KeyEnter);
  key(KeyEnter);
  key(KeyEsc);
  EXPECT_EQ(drkumatableread(Unit), 1);
  EXPECT_EQ(drpeaks.NPeak, MaxPeaks);
  const std::string c = console();
  EXPECT_NE(c.find("the maximal number of 2000 reflections exceeded"), std::string::npos) << c;
  EXPECT_NE(c.find("Please change the limits"), std::string::npos) << c;
}

TEST_F(KumaRead, LimitsInclusiveAndTableWithoutMatrix) {
  // Intensity exactly the upper limit is taken, one above it is not.
  for (const int inten : {1000000, 1000001}) {
    open(table(3, inten, false));
    EXPECT_EQ(drkumatableread(Unit), 0);
    EXPECT_EQ(drpeaks.NPeak, inten == 1000000 ? 3 : 0);
    EXPECT_EQ(drpeaks.HaveTableUB, 0);
  }
  // A narrower sin(theta)/lambda range drops the peaks (|x| / 2 = 0.263 1/A).
  drpeaks.SinThLMax = 0.2f;
  open(table(3, 5, true));
  EXPECT_EQ(drkumatableread(Unit), 0);
  EXPECT_EQ(drpeaks.NPeak, 0);
  EXPECT_EQ(drpeaks.HaveTableUB, 1);
}

TEST_F(KumaRead, DamagedRecordIsReported) {
  std::string t = table(3, 5, true);
  const auto p = t.find('\n', t.find('\n') + 1);  // the end of the first peak record
  t[p - 30] = 'x';
  open(t);
  EXPECT_EQ(drkumatableread(Unit), 1);
  const std::string c = console();
  EXPECT_NE(c.find("READING ERROR"), std::string::npos) << c;
  EXPECT_NE(c.find("t.tab"), std::string::npos) << c;
  // No count at all: ends quietly.
  open("peaks\n");
  EXPECT_EQ(drkumatableread(Unit), 1);
  EXPECT_EQ(console().find("READING ERROR"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(KumaRead, BrukerFileKeepsTwoThousandPeaks) {
  std::ifstream f(VORN_TEST_DATA "/diffractometer/peaks.p4p");
  std::stringstream s;
  s << f.rdbuf();
  open(s.str());
  EXPECT_EQ(drp4pread(Unit), 0);
  EXPECT_EQ(drpeaks.NPeak, 12);
  EXPECT_EQ(drpeaks.HaveTableUB, 1);
  // 2500 peak lines and no matrix rows.
  std::string t;
  for (int i = 0; i < 2500; i++)
    t += "REF05 " + std::to_string(i + 1) + " 1 2 3 4 5 6 7 8 9 " + std::to_string(i) + ".4 11 0.1 0.2 " +
         std::to_string(0.001 * i) + " 15\n";
  open(t);
  EXPECT_EQ(drp4pread(Unit), 0);
  EXPECT_EQ(drpeaks.NPeak, MaxPeaks);
  EXPECT_EQ(drpeaks.HaveTableUB, 0);
  EXPECT_EQ(drpeaks.PeakInt(MaxPeaks), MaxPeaks - 1);
  EXPECT_NEAR(drpeaks.PeakX(3, MaxPeaks), 0.001 * (MaxPeaks - 1), 1e-6);
  // An unreadable number is reported with the file.
  open("ORT1 0.1 0.2 0.3\nREF1K 1 1 2 3 4 5 6 7 8 9 1o 11 12 13 14 15\n");
  EXPECT_EQ(drp4pread(Unit), 1);
  EXPECT_NE(console().find("READING ERROR"), std::string::npos);
}

}  // namespace
