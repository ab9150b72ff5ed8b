// The buttons of the progress window of a pass, answered on the scripted event source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/commands/keywordtables.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/kit/kit.h"
#include "refine/pass/eventrefine.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchstructure.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class EventRefine : public scratchtest::ScratchDir<DialogTest> {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // The name s matches the s.m80 that the cancel test creates and expects to be deleted.
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetcmdref();
    defaultrefine();
    resetklicer();
  }
  void TearDown() override {
    resetfile();
    ScratchDir::TearDown();
  }
};

// Answering yes in cycle 3 of 10 lowers the number of cycles to 4, so one more pass follows. In
// the closing pass the number stays 10 and just the stop flag is set; no leaves both alone.
TEST_F(EventRefine, EndMakesTheNextPassTheLast) {
  struct Case {
    const char* name;
    bool yes;
    int lastcycle;
    int cyclesafter, stopflag;
  };
  const Case cases[] = {
      {"yes in cycle 3 of 10", true, 0, 4, 1},
      {"yes in the closing pass", true, 1, 10, 1},
      {"no", false, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, because the first one lowers the number of cycles to 4.
    cmdref.IntValue(RefCycles) = 10;
    klicer.ICycle = 3;
    klicer.LastCycle = c.lastcycle;
    if (c.yes) key(KeyTab);  // No is preselected
    key(KeyEnter);
    int ev = 1, stop = 0;
    EXPECT_EQ(eventrefine(ev, stop), 0);
    EXPECT_EQ(cmdref.IntValue(RefCycles), c.cyclesafter);
    EXPECT_EQ(stop, c.stopflag);
    // Keys left over from one case must not answer the dialog of the next.
    dllscriptreset();
  }
}

TEST_F(EventRefine, CancelDeletesTheResultFile) {
  ASSERT_EQ(unitopen(80, "s.m80", UnitForm::Formatted, "unknown"), UnitOk);
  unitwriterecord(80, "   0   0   0   1");
  key(KeyEnter);  // No
  // The first call answers no and must leave the stop flag and the open unit as they are. The
  // second answers yes: it returns 1, sets the flag, closes unit 80 and removes its file.
  int ev = 3, stop = 0;
  EXPECT_EQ(eventrefine(ev, stop), 0);
  EXPECT_EQ(stop, 0);
  EXPECT_TRUE(unitopened(80));
  dllscriptreset();
  key(KeyTab);
  key(KeyEnter);
  EXPECT_EQ(eventrefine(ev, stop), 1);
  EXPECT_EQ(stop, 1);
  EXPECT_FALSE(unitopened(80));
  EXPECT_FALSE(std::filesystem::exists("s.m80"));
}

TEST_F(EventRefine, ParametersDialog) {
  cmdref.IntValue(RefCycles) = 10;
  cmdref.RealValue(RefDamp) = 0.5f;
  klicer.ICycle = 9;
  // Esc changes nothing.
  key(KeyEsc);
  int ev = 2, stop = 0;
  EXPECT_EQ(eventrefine(ev, stop), 0);
  EXPECT_FLOAT_EQ(cmdref.RealValue(RefDamp), 0.5f);
  EXPECT_EQ(cmdref.IntValue(RefCycles), 10);
  dllscriptreset();
  // Ok with the values as shown keeps them too; the dialog leaves nothing behind.
  key(KeyEnter);
  EXPECT_EQ(eventrefine(ev, stop), 0);
  EXPECT_FLOAT_EQ(cmdref.RealValue(RefDamp), 0.5f);
  EXPECT_EQ(cmdref.IntValue(RefCycles), 10);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(quest.QuestLast, 0);
  // A damping factor above 1 is taken as 1, below 0 as 0.
  for (auto [text, want] : {std::pair<const char*, float>{"1.7", 1.f}, {"-0.2", 0.f}}) {
    SCOPED_TRACE(text);
    dllscriptreset();
    // The field starts with the old value, so the cursor goes to its end and twelve backspaces
    // empty it; otherwise the new text would be added to the old.
    key(KeyEnd);
    for (int k = 0; k < 12; ++k) key(KeyBackspace);
    type(text);
    key(KeyEnter);
    EXPECT_EQ(eventrefine(ev, stop), 0);
    EXPECT_FLOAT_EQ(cmdref.RealValue(RefDamp), want);
    // The limited value must reach the current damping factor as well as the command value.
    EXPECT_FLOAT_EQ(rfact.DampCurrent, want);
  }
}

}  // namespace
