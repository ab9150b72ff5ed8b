// The structure editor's undo steps on a P2_1 structure on files: the step copies and their
// descriptions, the step dialog on scripted presses, the limit of steps, the model edited as
// text, the end questions with the files they leave; and a batch run of the editor.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "editm40/editm40.h"
#include "editm40/records/em40steps.h"
#include "editm40/records/onestepback.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void writebytes(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

const char* const Fixture = VORN_TEST_DATA "/editm40/newh_p21/";

class EditorSteps : public DialogTest {
 protected:
  EditorSteps() : DialogTest(1000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornsteps").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unitcloseall();
    resetstructureblocks();
    resetzakl();
    resetbatchrecords();
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    for (const char* e : {".m40", ".m50"}) fs::copy_file(std::string(Fixture) + "s" + e, std::string("s") + e);
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    worksp.EditorCommand = std::string(80, ' ');
    baskeys.GraphicsOn = true;
    prelimeditm40();
    ASSERT_EQ(units.ErrFlag, 0);
    ASSERT_TRUE(em40stepsopen());
    l51_ = readbytes("s.l51");  // the command blocks, copied by the reading of .m50
    m40_ = readbytes("s.m40");
    m50_ = readbytes("s.m50");
    x0_ = cm4.AtX(1, 1);
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    dllscriptreset();
    resetbatchrecords();
    baskeys.GraphicsOn = true;
    units.StructureLocked = 0;
    unitcloseall();
    resetzakl();
    resetm50calls();
    worksp.EditorCommand = std::string(80, ' ');
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // A change of x of C1 recorded as the driver records it.
  void change(float x, const char* label = "%Deleting of atoms") {
    cm4.AtX(1, 1) = x;
    const int before = zakl.NUndo;
    addm40(zakl.NUndo);
    ASSERT_EQ(units.ErrFlag, 0);
    if (zakl.NUndo > before) em40putdescription(zakl.NUndo, label);
  }
  // The step dialog on these presses ("" for Enter, "Esc").
  void stepdialog(const std::vector<std::string>& presses) {
    std::vector<std::function<void()>> s;
    for (const std::string& p : presses)
      s.push_back([p] {
        if (p.empty()) key(KeyEnter);
        else if (p == "Esc") key(KeyEsc);
        else pressbutton(p);
      });
    printdialogtest::script(s);
    em40stepdialog();
    dllscriptreset();
    EXPECT_EQ(quest.QuestLast, 0);
  }
  std::vector<std::string> stepfiles() {
    std::vector<std::string> out;
    for (int k = 0; k < 50; ++k)
      if (fs::exists(stepfilename(k))) out.push_back(stepfilename(k));
    return out;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
  std::string m40_, m50_, l51_;
  float x0_ = 0.f;
};

TEST_F(EditorSteps, BackTwiceForwardOnceThenOkKeepsOneStepLess) {
  const std::string l50 = readbytes("s.l50");
  EXPECT_EQ(l50, m50_);
  change(0.11f);
  change(0.22f, "%Merging of symmetry related atoms");
  change(0.22f);  // the same state again: no step, no copy
  change(0.33f, "Setting of refinement %keys");
  ASSERT_EQ(zakl.NUndo, 3);
  EXPECT_EQ(stepfiles(), (std::vector<std::string>{"s.l00", "s.l01", "s.l02"}));
  EXPECT_EQ(em40description(0), "The original M40 file");
  EXPECT_EQ(em40description(2), "%Merging of symmetry related atoms");
  EXPECT_EQ(em40description(3), "Setting of refinement %keys");

  // Esc after steps back: counter and model as before.
  stepdialog({"Step %back", "Step %back", "Esc"});
  EXPECT_EQ(zakl.NUndo, 3);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.33f);
  EXPECT_EQ(stepfiles().size(), 3u);

  stepdialog({"Step %back", "Step %back", "Step %forward", ""});
  EXPECT_EQ(zakl.NUndo, 2);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.22f);
  EXPECT_EQ(stepfiles(), (std::vector<std::string>{"s.l00", "s.l01"}));
  // A later step after the return takes the freed number.
  change(0.44f);
  EXPECT_EQ(stepfiles(), (std::vector<std::string>{"s.l00", "s.l01", "s.l02"}));

  // Back to the start: the start state, every copy gone; the blocks and the .m50 copy untouched.
  stepdialog({"Step %back", "Step %back", "Step %back", "Step %back", ""});
  EXPECT_EQ(zakl.NUndo, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), x0_);
  EXPECT_TRUE(stepfiles().empty());
  EXPECT_EQ(readbytes("s.l50"), l50);
  EXPECT_EQ(readbytes("s.l51"), l51_);
  EXPECT_EQ(readbytes("s.m40"), m40_);
}

TEST_F(EditorSteps, FortyStepsAtMostTheFurtherChangeStaysInMemory) {
  baskeys.GraphicsOn = false;
  for (int k = 1; k <= Em40MaxSteps; ++k) change(0.01f * static_cast<float>(k));
  ASSERT_EQ(zakl.NUndo, Em40MaxSteps);
  console();
  change(0.9f);
  EXPECT_EQ(zakl.NUndo, Em40MaxSteps);
  EXPECT_NE(console().find("not recorded"), std::string::npos);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.9f);
  EXPECT_TRUE(fs::exists("s.l39"));
  for (const char* other : {"s.l40", "s.l41"}) EXPECT_FALSE(fs::exists(other)) << other;
  EXPECT_EQ(readbytes("s.l51"), l51_);
  EXPECT_EQ(readbytes("s.l50"), m50_);
}

// The state at the start comes from the run's own copy, also after a command wrote .m40.
TEST_F(EditorSteps, StepZeroIsTheStartCopyNotTheWrittenM40) {
  change(0.5f);
  iom40only(1, 0);  // as the hydrogen procedure writes the structure during the run
  ASSERT_NE(readbytes("s.m40"), m40_);
  zakl.NUndo = 0;
  onestepback();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), x0_);
}

TEST_F(EditorSteps, EditingAsTextReadsTheEditedFileBackOrKeepsTheState) {
  change(0.2f);
  writebytes("edit.sh", "sed -i 's/^C2        1  1     1.000000 0.300000/C2        1  1     1.000000 0.555000/' \"$1\"\n");
  worksp.EditorCommand = tofield("/bin/sh " + dir_ + "/edit.sh", 80);
  int ich = -1;
  vypis(zakl.NUndo, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.555f);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.2f);  // taken from the copy of step 1
  EXPECT_FALSE(fs::exists("s_editm40.tmp"));

  // A text that cannot be read: an error, the state of step 1 again.
  baskeys.GraphicsOn = false;
  writebytes("edit.sh", "sed -i 's/^C2        1  1     1.000000 0.300000/C2        1  1     1.000000 0.3x0000/' \"$1\"\n");
  cm4.AtX(1, 2) = 0.7f;
  vypis(zakl.NUndo, ich);
  EXPECT_NE(ich, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.3f);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.2f);
  EXPECT_FALSE(fs::exists("s_editm40.tmp"));
}

// An outside edit is a step, and so a reason for the rewrite question at the end, only when
// the text was changed: a file left alone or saved unchanged is no step, whatever the model's
// own writing of it would look like.
TEST_F(EditorSteps, AnOutsideEditIsAStepOnlyWhenTheTextChanged) {
  const struct {
    const char* what;
    const char* script;
    int steps;
    float x2;
  } cases[] = {
      {"left alone", "exit 0\n", 0, 0.3f},
      {"saved unchanged", "cat \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"\n", 0, 0.3f},
      {"changed", "sed -i 's/^C2        1  1     1.000000 0.300000/C2        1  1     1.000000 0.555000/' \"$1\"\n", 1,
       0.555f},
  };
  worksp.EditorCommand = tofield("/bin/sh " + dir_ + "/edit.sh", 80);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writebytes("edit.sh", c.script);
    int ich = -1;
    // As the editor's menu runs its first item.
    vypis(zakl.NUndo, ich);
    if (ich == 0) addm40(zakl.NUndo);
    EXPECT_EQ(zakl.NUndo, c.steps);
    EXPECT_FLOAT_EQ(cm4.AtX(1, 2), c.x2);
    EXPECT_FALSE(fs::exists("s_editm40.tmp"));
  }
}

TEST_F(EditorSteps, EndQuestionsAndTheFilesLeftBehind) {
  struct Case {
    const char* what;
    std::vector<const char*> answers;
    bool locked;
    int changes;
    bool written;  // .m40 holds the changed model
    bool m50back;  // .m50 restored from .l50
  };
  const Case cases[] = {
      {"rewrite", {"Yes"}, false, 2, true, false},
      {"no, then keep them", {"No", "No"}, false, 2, true, false},
      {"avoid the changes", {"No", "Yes"}, false, 2, false, true},
      {"no step recorded", {}, false, 0, false, false},
      {"locked", {}, true, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writebytes("s.m40", m40_);
    writebytes("s.m50", m50_);
    ASSERT_EQ(units.ErrFlag, 0);
    prelimeditm40();
    ASSERT_TRUE(em40stepsopen());
    for (int k = 1; k <= c.changes; ++k) change(0.1f * static_cast<float>(k));
    // A command that wrote both files during the run.
    iom40only(1, 0);
    writebytes("s.m50", m50_ + "* keep commands\n");
    const std::string during = readbytes("s.m40");
    baskeys.GraphicsOn = false;
    resetbatchrecords();
    batchcommandstart("Run->EditM40");
    for (const char* a : c.answers) batchaddrecord(a);
    units.StructureLocked = c.locked ? 1 : 0;
    em40stepsclose();
    units.StructureLocked = 0;
    baskeys.GraphicsOn = true;
    std::string left;
    EXPECT_FALSE(batchnextrecord(left)) << left;
    if (c.written) {
      EXPECT_NE(readbytes("s.m40"), m40_);
      iom40only(0, 0);
      EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.1f * static_cast<float>(c.changes));
    } else if (c.locked) {
      EXPECT_EQ(readbytes("s.m40"), during);  // nothing written
    } else {
      EXPECT_EQ(readbytes("s.m40"), m40_);
    }
    EXPECT_EQ(readbytes("s.m50"), c.m50back ? m50_ : m50_ + "* keep commands\n");
    EXPECT_EQ(stepfiles().size(), c.locked ? 2u : 0u);
    for (const char* gone : {"s.l99", "s_m40start.tmp"}) EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_TRUE(fs::exists("s.l50"));
    for (const std::string& f : stepfiles()) fs::remove(f);
  }
}

// Run -> EditM40 in batch: the menu closes at once, the structure's files stay as they were
// and the editor leaves none of its working files (the .m50 copy it keeps goes with the
// program's own clean-up of the structure's ".l" files at its end).
TEST(EditorBatch, RunLeavesOnlyTheM50Copy) {
  testrun::Scratch s("vorn_em40batch_");
  for (const char* e : {".m40", ".m50"}) fs::copy_file(std::string(Fixture) + "s" + e, s.work / (std::string("s") + e));
  std::ofstream(s.work / "edit.cmd") << "Run->EditM40\n";
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(s.work)) before.push_back(e.path().filename());
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@edit.cmd", "s"}, s.top / "out.txt"), 0)
      << testrun::slurp(s.top / "out.txt");
  const std::string out = testrun::slurp(s.top / "out.txt");
  EXPECT_NE(out.find("Menu: closed, no record chose a line"), std::string::npos) << out;
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  EXPECT_EQ(testrun::slurp(s.work / "s.m40"), testrun::slurp(std::string(Fixture) + "s.m40"));
  EXPECT_EQ(testrun::slurp(s.work / "s.m50"), testrun::slurp(std::string(Fixture) + "s.m50"));
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(s.work)) {
    const std::string n = e.path().filename();
    // (the usage record is the main program's)
    if (std::find(before.begin(), before.end(), n) == before.end() && n != "s.usd") made.push_back(n);
  }
  EXPECT_TRUE(made.empty()) << made.front();
}

}  // namespace
