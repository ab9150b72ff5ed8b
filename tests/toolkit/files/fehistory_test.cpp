// The History dialog on the scripted source: entries shown, deleted, cleared and chosen.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/but.h"
#include "platform/dll/dllmessages.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/files/fehistory.h"
#include "toolkit/quest.h"

using namespace vorn;
using dialogtest::key;
using dialogtest::pressbutton;

namespace {

// Entries count from 1 at SelwFr, so i = 3 gives g = SelwFr + 2. The window's place is read when
// this runs, so it must be called while the dialog is open, which is why the tests call it inside
// a scripted callback.
void clickselw(int i) {
  const int g = selw.SelwFr + i - 1;
  dialogtest::click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
}

// Filled by the scripted callbacks, which capture nothing and so can't reach a test's locals.
int shown = 0;

// A canvas tall enough for fifteen entries.
class History : public dialogtest::DialogTest {
 protected:
  History() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    base_ = dir_ + "/work/";
    worksp.HistoryFile = tofield(base_ + "vorn2000.hst", 256);
    for (const char* d : {"d1", "d2", "d3"}) std::filesystem::create_directories(base_ + d);
    // Each entry takes two lines, the directory with its closing slash and then the name. The
    // three directories differ, so the working directory after OK tells which entry was taken.
    three_ = base_ + "d1/\ns1\n" + base_ + "d2/\ns2\n" + base_ + "d3/\ns3\n";
  }
  void TearDown() override {
    // Checked after each test: whatever way the dialog ended, it must be closed and must have
    // switched double clicks off again.
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(grc.SelwDoubleClickOn, 0);
    DialogTest::TearDown();
  }
  std::string hist() { return windowtest::readtext(base_ + "vorn2000.hst"); }
  std::string base_, three_;
};

TEST_F(History, FifteenOfSixteenShownAndEscChangesNothing) {
  std::string text;
  for (int i = 1; i <= 16; ++i) text += base_ + "\ns" + std::to_string(i) + "\n";
  windowtest::writetext(base_ + "vorn2000.hst", text);
  dllscriptcall([] {
    // Both ends are counted, hence the + 1.
    shown = selw.SelwMax - selw.SelwFr + 1;
    key(KeyEsc);
  });
  std::string name = tofield("mine", 80);
  // A value the call must replace, so the later check proves that focus was written even on
  // Escape.
  int focus = -1;
  fehistory(name, focus);
  EXPECT_EQ(shown, 15);
  EXPECT_NE(units.ErrFlag, 0);
  EXPECT_EQ(name, tofield("mine", 80));
  EXPECT_EQ(focus, 0);
  // All sixteen entries must still be there, including the one that was not shown.
  EXPECT_EQ(hist(), text);
}

TEST_F(History, DeleteTheSecondOfThreeThenOkRewritesTheFile) {
  windowtest::writetext(base_ + "vorn2000.hst", three_);
  dllscriptcall([] {
    // The first entry is already chosen when the dialog opens. Without this click it would be
    // marked along with the second, and both would be deleted.
    clickselw(1);  // off
    clickselw(2);  // on
    pressbutton("%Delete");
    // Queued from inside the callback, so the count is taken after the press on %Delete has been
    // handled, not while that press still waits in the queue.
    dllscriptcall([] {
      shown = selw.SelwMax - selw.SelwFr + 1;
      key(KeyEnter);
    });
  });
  std::string name = tofield(" ", 80);
  int focus = -1;
  fehistory(name, focus);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hist(), base_ + "d1/\ns1\n" + base_ + "d3/\ns3\n");
  EXPECT_EQ(name, tofield("s1", 80));
  EXPECT_EQ(std::filesystem::current_path().string() + "/", base_ + "d1/");
}

TEST_F(History, OkWithoutChangesKeepsTheFileAndEntersTheChosenDirectory) {
  windowtest::writetext(base_ + "vorn2000.hst", three_);
  // An old time stamp set by hand: a rewrite with the same text would leave the contents equal but
  // would move the time.
  struct utimbuf t{1000000000, 1000000000};
  utime((base_ + "vorn2000.hst").c_str(), &t);
  dllscriptcall([] {
    clickselw(1);
    clickselw(3);
    pressbutton("%Focus");
  });
  std::string name = tofield(" ", 80);
  int focus = -1;
  fehistory(name, focus);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(focus, 1);
  EXPECT_EQ(name, tofield("s3", 80));
  EXPECT_EQ(std::filesystem::current_path().string() + "/", base_ + "d3/");
  EXPECT_EQ(std::filesystem::last_write_time(base_ + "vorn2000.hst"),
            std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(1000000000)));
}

TEST_F(History, ClearThenOkDeletesTheFile) {
  windowtest::writetext(base_ + "vorn2000.hst", three_);
  dllscriptcall([] {
    pressbutton("%Clear");
    key(KeyEnter);
  });
  std::string name = tofield("mine", 80);
  int focus = -1;
  fehistory(name, focus);
  EXPECT_EQ(units.ErrFlag, 0);
  // An emptied history leaves no file at all, not one of length zero. With no entry left to
  // choose, the name passed in stays as it was.
  EXPECT_FALSE(std::filesystem::exists(base_ + "vorn2000.hst"));
  EXPECT_EQ(name, tofield("mine", 80));
}

TEST_F(History, MissingFileShowsNoDialog) {
  std::string name = tofield("mine", 80);
  // No key is scripted here, since the call has to return by itself with the error flag set.
  int focus = -1;
  fehistory(name, focus);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(name, tofield("mine", 80));
}

}  // namespace
