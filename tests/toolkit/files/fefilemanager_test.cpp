// The file manager on the scripted source: walking the tree, Ok and Esc, making directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/tmpfiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/files/fereadfilename.h"
#include "toolkit/quest.h"

using namespace vorn;
using dialogtest::key;
using dialogtest::pressbutton;
using dialogtest::type;

namespace {

// Line L of scroll window g (its first line shown at the top) double-clicked.
void doubleclick(int g, int line) {
  const float x = (sbw.SbwXMin(g) + sbw.SbwXMax(g)) / 2;
  const float y = sbw.SbwYMax(g) - (static_cast<float>(line - sbw.SbwFirst(g)) + .5f) * sbw.SbwRowYd(g);
  for (int i = 0; i < 2; ++i) {
    dllscriptpress(x, y);
    dllscriptrelease(x, y);
  }
}

// The line of the directory window that holds NAME; 0 when none does.
int lineof(int g, const std::string& name);

std::string cwd() { return std::filesystem::current_path().string() + "/"; }

// The dialog is taller than the usual test window: a canvas 279.4 wide and 240 high.
class FileManager : public dialogtest::DialogTest {
 protected:
  FileManager() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    std::filesystem::create_directories("sub/deeper");
    std::filesystem::create_directories("other");
    fegetcurrentdir();
    start_ = usedpart(baskeys.CurrentDir);
  }
  void TearDown() override {
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(grc.SbwDoubleClickOn, 0);
    for (int k = 1; k <= MaxTmpFiles; ++k) EXPECT_EQ(usedpart(tmpfiles.TmpFileName(k)), "") << k;
    DialogTest::TearDown();
  }
  std::string start_;
};

std::string readline(int g, int k);

// Directories entered one after the other by double clicks, then the key that ends the
// dialog; each step is queued from inside the dialog, where the windows' places are known.
// A step "F:line" double-clicks a line of the right-hand window, "B:label" presses a button,
// "T:text" types; any other step is a line of the directory window.
std::vector<std::string> walk;
std::vector<int> endkeys;
void nextstep() {
  if (walk.empty()) {
    for (int k : endkeys) key(k);
    return;
  }
  const std::string step = walk.front();
  walk.erase(walk.begin());
  const std::string rest = step.size() > 2 ? step.substr(2) : std::string();
  if (step.rfind("F:", 0) == 0) doubleclick(sbw.SbwFr + 1, lineof(sbw.SbwFr + 1, rest));
  else if (step.rfind("B:", 0) == 0) pressbutton(rest);
  else if (step.rfind("T:", 0) == 0) type(rest.c_str());
  else doubleclick(sbw.SbwFr, lineof(sbw.SbwFr, step));
  dllscriptcall(nextstep);
}
void script(std::vector<std::string> steps, std::vector<int> end) {
  walk = std::move(steps);
  endkeys = std::move(end);
  dllscriptcall(nextstep);
}

TEST_F(FileManager, OkAfterEnteringASubdirectoryGivesThePathAndComesBack) {
  script({"sub"}, {KeyEnter});
  std::string name = tofield("x.ref", 80);
  int ich = -1;
  fefilemanager("Select file", name, "*", 0, 1, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(name, tofield(start_ + "sub/x.ref", 80));
  EXPECT_EQ(cwd(), start_);
  EXPECT_EQ(usedpart(baskeys.CurrentDir), start_);
}

TEST_F(FileManager, OkWithoutPathStaysInTheChosenDirectory) {
  script({"sub"}, {KeyEnter});
  std::string name = tofield("x.ref", 80);
  int ich = -1;
  fefilemanager("Select file", name, "*", 0, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(name, tofield("x.ref", 80));
  EXPECT_EQ(cwd(), start_ + "sub/");
  EXPECT_EQ(usedpart(baskeys.CurrentDir), start_ + "sub/");
}

TEST_F(FileManager, EscAfterWanderingRestoresNameAndDirectory) {
  script({"sub", "deeper", "..", "..", "other"}, {KeyEsc});
  std::string name = tofield("orig.m40", 80);
  int ich = -1;
  fefilemanager("Select file", name, "*", 0, 1, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(name, tofield("orig.m40", 80));
  EXPECT_EQ(cwd(), start_);
  EXPECT_EQ(usedpart(baskeys.CurrentDir), start_);
}

// Enter in the directory field moves into the directory typed there and leaves the dialog
// open (it is not the dialog's Ok); a second Enter is.
TEST_F(FileManager, EnterInTheDirectoryFieldMovesIntoItAndKeepsTheDialog) {
  struct Case {
    std::vector<int> keys;
    int ich;
  } cases[] = {{{KeyEnter, KeyEsc}, 1}, {{KeyEnter, KeyEnter}, 0}};
  for (const Case& c : cases) {
    key(KeyEnd);
    type("sub");
    for (int k : c.keys) key(k);
    std::string name = tofield("x.ref", 80);
    int ich = -1;
    fefilemanager("Select file", name, "*", 0, 1, ich);
    EXPECT_EQ(ich, c.ich);
    EXPECT_EQ(name, tofield(c.ich == 0 ? start_ + "sub/x.ref" : "x.ref", 80));
    EXPECT_EQ(cwd(), start_);
  }
}

TEST_F(FileManager, MissingDirectoryTypedAndConfirmedIsMadeAsOneName) {
  const std::set<std::string> before = [] {
    std::set<std::string> s;
    for (const auto& e : std::filesystem::directory_iterator(".")) s.insert(e.path().filename().string());
    return s;
  }();
  // The directory field has the focus; the typed name goes after the current directory.
  key(KeyEnd);
  type("a b;c");
  key(KeyEnter);
  key(KeyTab);  // No is preselected
  key(KeyEnter);
  key(KeyEsc);
  std::string name = tofield("n", 20);
  int ich = -1;
  fefilemanager("Select file", name, "*", 0, 1, ich);
  EXPECT_EQ(ich, 1);
  std::set<std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(".")) after.insert(e.path().filename().string());
  std::set<std::string> added;
  for (const std::string& s : after)
    if (!before.count(s)) added.insert(s);
  EXPECT_EQ(added, std::set<std::string>{"a b;c"});
  EXPECT_TRUE(std::filesystem::is_directory("a b;c"));
  EXPECT_EQ(cwd(), start_);
}

TEST_F(FileManager, StructureChosenFromItsColouredLineComesWithoutTheMarker) {
  for (const char* f : {"quartz.m40", "quartz.m50", "raw.hkl"}) windowtest::writetext(f, "x\n");
  script({"F:quartz #$color   31"}, {KeyEnter});
  std::string name = tofield(" ", 80);
  int ich = -1;
  fefilemanager("Open : Select name of the structure", name, " ", 1, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(name, tofield("quartz", 80));
}

TEST_F(FileManager, NewSubdirectoryIsMadeAndEntered) {
  // Enter ends the second dialog; Esc then leaves the file manager.
  dllscriptcall([] {
    pressbutton("%Make subdir");
    type("new one;x");
    key(KeyEnter);
    key(KeyEsc);
  });
  std::string name = tofield("n", 20);
  int ich = -1;
  fefilemanager("Select file", name, "*", 0, 1, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_TRUE(std::filesystem::is_directory("new one;x"));
  EXPECT_TRUE(std::filesystem::is_empty("new one;x"));
  EXPECT_EQ(cwd(), start_);
}

TEST_F(FileManager, BrowseFillsTheFileNameField) {
  script({"B:%Browse", "sub"}, {KeyEnter, KeyEnter});
  std::string name = tofield("x.ref", 80);
  int ich = -1;
  fereadfilename(name, "Select the file", "*", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(name, tofield(start_ + "sub/x.ref", 80));
  EXPECT_EQ(cwd(), start_);
}

TEST_F(FileManager, ANameLongerThanTheCallersFieldIsRefusedNotCut) {
  // The browsed path is longer than the 20 characters the caller keeps: Ok gives an Error and
  // ends the dialog as Esc, the name as it was.
  script({"B:%Browse", "sub"}, {KeyEnter, KeyEnter});
  std::string name = tofield("x.ref", 20);
  ASSERT_GT((start_ + "sub/x.ref").size(), 20u);
  int ich = -1;
  fereadfilename(name, "Select the file", "*", ich);
  const std::string shown = console();
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(name, tofield("x.ref", 20));
  EXPECT_NE(shown.find("the file name \"" + start_ + "sub/x.ref\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("is longer than 20 characters"), std::string::npos) << shown;
}

int lineof(int g, const std::string& name) {
  for (int k = 1; k <= sbw.SbwNLines(g); ++k)
    if (readline(g, k) == name) return k;
  ADD_FAILURE() << "no line " << name;
  return 1;
}

}  // namespace

#include "toolkit/widgets/fesbwstring.h"
namespace {
std::string readline(int g, int k) { return std::string(usedpart(fesbwstring(k, g))); }
}  // namespace
