// The start-up offer to delete idle files of the temporary directory, and its four-button
// question.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fereadonly.h"
#include "platform/strings/fieldtext.h"
#include "platform/files_scratch.h"
#include "platform/blocks/worksp.h"
#include "toolkit/questions/feyesnoall.h"
#include "toolkit/files/fezacatek.h"

using namespace vorn;
using filestest::present;
using filestest::writebytes;

namespace {

// n files of the twelve kinds (cycling through them, one with its name in capitals) and
// three that are none of them.
std::vector<std::string> makeidle(const std::string& tmp, int n) {
  const char* exts[] = {".bmp", ".tmp", ".m40", ".m50", ".m80", ".m81", ".m91", ".s40", ".s50", ".fou", ".ref", ".smr"};
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    // The number keeps names apart when the kinds repeat: i = 0 gives f100.bmp and i = 12 gives
    // f112.bmp.
    std::string name = "f" + std::to_string(100 + i) + exts[i % 12];
    // Takes the place of f101.tmp, so the count only comes out right if endings match without
    // regard to case.
    if (i == 1) name = "VQST0000.TMP";
    writebytes(tmp + name, "x");
    names.push_back(tmp + name);
  }
  // Near misses: an ending one digit away from the listed ones, and a name that equals a listed
  // ending but has no dot.
  for (const char* other : {"keep.txt", "keep.m41", "tmp"}) writebytes(tmp + other, "x");
  return names;
}

// The names are full paths, as makeidle returns them, so the result does not depend on the working
// directory.
int remaining(const std::vector<std::string>& names) {
  int n = 0;
  for (const std::string& f : names) n += present(f) ? 1 : 0;
  return n;
}

class Idle : public filestest::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // A relative path, so the base class must have entered dir_ before this line.
    mkdir("tmp", 0755);
    // The closing slash is needed because file names are appended directly.
    tmp_ = dir_ + "/tmp/";
    worksp.TmpDir = tofield(tmp_, 256);
  }
  std::string tmp_;
};

// Thirty is the largest number that raises no question; the next test has one file more and gets
// it.
TEST_F(Idle, ThirtyFilesAreLeftAlone) {
  const std::vector<std::string> names = makeidle(tmp_, 30);
  fezacatek();
  EXPECT_EQ(console(), "");
  EXPECT_EQ(remaining(names), 30);
}

TEST_F(Idle, ThirtyOneAreNamedAndDeletedOnYes) {
  const std::vector<std::string> names = makeidle(tmp_, 31);
  // This is f104.m80. It must be made read-only before the call to bring up the second question.
  chmod(names[4].c_str(), 0444);
  fezacatek();
  const std::string out = console();
  // Position 0 means that nothing is printed ahead of this question.
  EXPECT_EQ(out.find(" There are 31 VORN temporary files which are probably idle\n Do you want to delete them?\n"), 0u) << out;
  // The console answers every question with its default, Yes.
  EXPECT_NE(out.find(" File \"" + names[4] + "\" is READONLY. Delete it?\n"), std::string::npos) << out;
  EXPECT_EQ(remaining(names), 0);
  for (const char* other : {"keep.txt", "keep.m41", "tmp"}) EXPECT_TRUE(present(tmp_ + other)) << other;
}

// The same offer with graphics: here the questions are dialogs answered by scripted keys instead
// of console lines.
class IdleQuestions : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::filesystem::create_directories(dir_ + "/scratch");
    tmp_ = dir_ + "/scratch/";
    worksp.TmpDir = tofield(tmp_, 256);
  }
  std::string tmp_;
};

TEST_F(IdleQuestions, ReadOnlyFilesAskedUntilAnAnswerForAll) {
  // Each question starts with its mark on Yes, followed by No, yes to all and no to all. In the
  // first case Right and Enter keep one file, then Left wraps round from Yes to no to all, so the
  // third file is kept without being asked about. In the second case the plain Enter means Yes
  // again, although the answer before it was No.
  struct Case {
    const char* name;
    std::vector<int> keys;  // after the Yes to the first question
    std::vector<bool> kept;  // of the three read-only files
  } cases[] = {
      {"no, then no to all", {KeyRight, KeyEnter, KeyLeft, KeyEnter}, {true, true, true}},
      {"no, yes, no", {KeyRight, KeyEnter, KeyEnter, KeyTab, KeyEnter}, {true, false, true}},
      {"yes to all", {KeyRight, KeyRight, KeyEnter}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files kept by the case before would otherwise still be there and be counted again.
    std::filesystem::remove_all(tmp_);
    std::filesystem::create_directories(tmp_);
    // More than thirty, so that the first question appears at all.
    const std::vector<std::string> names = makeidle(tmp_, 34);
    const std::string ro[3] = {names[5], names[9], names[20]};
    for (const std::string& f : ro) chmod(f.c_str(), 0444);
    // Answers that first question with Yes; the keys of the case then go to the read-only files.
    dialogtest::key(KeyEnter);
    for (int k : c.keys) dialogtest::key(k);
    fezacatek();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(present(ro[i]), c.kept[i]) << i;
    int kept = 0;
    for (bool k : c.kept) kept += k ? 1 : 0;
    // The 31 writable files must be gone in each case, whatever was answered for the other three.
    EXPECT_EQ(remaining(names), kept);
    dllscriptreset();
  }
}

// The four buttons form a ring: Left from 1 gives 4, and two Tabs from 3 pass 4 and end on 1.
// Escape moves nothing, so the Enter after it still takes button 4.
TEST_F(IdleQuestions, FourButtonQuestionMovesItsMarkAround) {
  struct Case {
    int defaultanswer;
    std::vector<int> keys;
    int want;
  } cases[] = {
      {1, {}, 1},
      {1, {KeyLeft}, 4},
      {1, {KeyLeft, KeyRight}, 1},
      {3, {KeyTab, KeyTab}, 1},
      {2, {KeyTab}, 3},
      {4, {KeyEsc}, 4},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) dialogtest::key(k);
    dialogtest::key(KeyEnter);
    int answer = 0;
    feyesnoall(-1.f, -1.f, "Delete it?", c.defaultanswer, answer);
    EXPECT_EQ(answer, c.want) << c.defaultanswer << " " << c.keys.size();
    dllscriptreset();
  }
  // Shift with Tab steps backwards, from 1 round to 4.
  dialogtest::key(KeyTab, DllShift);
  dialogtest::key(KeyEnter);
  int answer = 0;
  feyesnostart(-1.f, -1.f, "Start?", 1, answer);
  EXPECT_EQ(answer, 4);
  // Escape alone is ignored; a script that has run dry leaves the preselection.
  dllscriptreset();
  dialogtest::key(KeyEsc);
  feyesnoall(-1.f, -1.f, "Delete it?", 3, answer);
  EXPECT_EQ(answer, 3);
}

}  // namespace
