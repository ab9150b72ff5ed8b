// The list dialog of the import manager, the reader's dialog and the cancel of the split into
// temporary files, by scripted presses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datred/reflfile/editm9.h"
#include "datred/import/em9importfile.h"
#include "datred/import/importreflections.h"
#include "datred/datred_scratch.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// After renumbering, the first file holds reflections 1 to 120 and the second 121 to 200, the
// ranges the list lines are checked for.
ImportList twofiles() {
  ImportList l;
  l.nFiles = 2;
  l.at(1).ImpName = "first.hkl";
  l.at(1).ImpNRefl = 120;
  l.at(2).ImpName = "/data/collections/a-very-long-directory/second.hkl";  // 50 characters
  l.at(2).ImpNRefl = 80;
  l.renumber();
  return l;
}

class ImportListDialogTest : public DialogTest {
 protected:
  ImportListDialogTest() : DialogTest(1500) {}
};

// The selection window showing text t.
int line(const std::string& start) {
  for (int i = selw.SelwFr; i <= selw.SelwMax; ++i)
    if (selw.SelwText(i).rfind(start, 0) == 0) return i;
  // ADD_FAILURE records the error but does not stop the test, so the caller goes on with window 0.
  ADD_FAILURE() << "no line " << start;
  return 0;
}

TEST_F(ImportListDialogTest, LinesShowNameAndRunningNumbers) {
  const ImportList l = twofiles();
  // The name column is 36 characters wide: 9 of the name and 27 blanks here, and for the long name
  // 3 dots, 31 characters and 2 blanks.
  EXPECT_EQ(em9importlistline(l.at(1)), "first.hkl" + std::string(27, ' ') + " |      1 |    120 | ");
  // A long name shows as "..." and its last 31 characters.
  EXPECT_EQ(em9importlistline(l.at(2)), "...-very-long-directory/second.hkl" + std::string(2, ' ') + " |    121 |    200 | ");
}

// One way to leave the list dialog, with the action it must return and the number k of the file it
// concerns, 0 for none.
struct Case {
  const char* mark;    // start of the line to mark, "" none
  const char* button;  // "" for Enter, "esc" for Escape
  int action, k;
};
// The scripted calls capture nothing, so the running case reaches them through this pointer. It
// must be set before the dialog opens.
const void* current = nullptr;

TEST_F(ImportListDialogTest, ButtonsEndTheDialogWithTheMarkedFile) {
  const ImportList l = twofiles();
  // Re-import without a marked line returns 0, the same as Enter, and Enter returns k = 0 even
  // with a line marked. Escape is told apart by its action of -1.
  const Case cases[] = {{"...", "%Delete", 2, 2},      {"first", "%Re-import", 1, 1},
                        {"", "%Re-import", 0, 0},      {"", "%New file", 3, 0},
                        {"first", "", 0, 0},           {"", "esc", -1, 0}};
  for (const Case& c : cases) {
    dllscriptreset();
    current = &c;
    // Once the dialog is drawn: the line marked, then the button, Enter or Escape.
    dllscriptcall([] {
      const Case& c = *static_cast<const Case*>(current);
      if (*c.mark) {
        const int i = line(c.mark);
        click(selw.SelwXMin(i), selw.SelwXMax(i), selw.SelwYMin(i), selw.SelwYMax(i));
      }
      if (std::string(c.button) == "esc") key(KeyEsc);
      else if (*c.button) pressbutton(c.button);
      else key(KeyEnter);
    });
    // Starts at a value no case expects, so a dialog that leaves k unset fails the check.
    int k = -1;
    const int action = em9importlistdialog(l, k);
    EXPECT_EQ(action, c.action) << c.mark << " " << c.button;
    EXPECT_EQ(k, c.k) << c.mark << " " << c.button;
  }
}

TEST_F(ImportListDialogTest, EmptyListDisablesReimportAndDelete) {
  ImportList l;
  dllscriptreset();
  dllscriptcall([] {
    // State 3 is a disabled button and state 1 one that can be pressed; with no file in the list,
    // adding a new one stays possible.
    EXPECT_EQ(but.ButtonState(findbutton("%Re-import")), 3);
    EXPECT_EQ(but.ButtonState(findbutton("%Delete")), 3);
    EXPECT_EQ(but.ButtonState(findbutton("%New file")), 1);
    key(KeyEnter);
  });
  int k = -1;
  EXPECT_EQ(em9importlistdialog(l, k), 0);
}

}  // namespace

namespace {

// Runs the reader's dialog for a structure named s in four dimensions, one of them modulated. The
// dimensions are shared with other tests, so TearDown puts back three and none.
class ReaderDialogTest : public DialogTest {
 protected:
  ReaderDialogTest() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    em9basic.TwinKind = 0;
    modul.NDim = 4;
    modul.NDimI = 1;
  }
  void TearDown() override {
    modul.NDim = 3;
    modul.NDimI = 0;
    DialogTest::TearDown();
  }
};

// Looks for a box by the used part of its text, with the % of the label included. A missing label
// is recorded as a failure and gives 0.
int radio(const std::string& label) {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (usedpart(cross.CrwText(i)) == label) return i;
  ADD_FAILURE() << "no box " << label;
  return 0;
}

std::string shown;  // the name field after the radio press
bool supercellopen = false;

TEST_F(ReaderDialogTest, NewKindReplacesOnlyTheOldDefaultName) {
  // s.hkl is the default name for structure s and follows the new kind to s.hk5; mine.hkl was
  // chosen by the user and must stay.
  for (const char* name : {"s.hkl", "mine.hkl"}) {
    ImpFile f;
    f.ImpKind = ImpShelxI;
    f.ImpName = name;
    f.ImpNIndex = 4;
    dllscriptreset();
    dllscriptcall([] {
      const int i = radio("SHELX HKLF%5");
      click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
      // Read in a second scripted call, because the dialog has to handle the click first; read at
      // once, the field would still show the old name.
      dllscriptcall([] {
        shown = std::string(usedpart(edwstringquest(1)));
        key(KeyEsc);
      });
    });
    int nrefl = 0, ich = 0;
    em9importfile(10, f, nrefl, ich);
    // Leaving with Escape is reported by a nonzero ich.
    EXPECT_NE(ich, 0);
    EXPECT_EQ(shown, std::string(name) == "s.hkl" ? "s.hk5" : "mine.hkl");
    EXPECT_EQ(f.ImpKind, ImpShelxI);  // Esc keeps the settings
  }
}

TEST_F(ReaderDialogTest, FewerIndicesThanTheDimensionOpenTheSupercellFields) {
  ImpFile f;
  f.ImpKind = ImpShelxI;
  f.ImpNIndex = 4;
  dllscriptreset();
  dllscriptcall([] {
    // The supercell field is the seventh edit window; closed while the file has 4 indices.
    supercellopen = edwstatequest(7) == 1;
    EXPECT_FALSE(supercellopen);
    // "N%umber of indices" (the fourth window) set to 3 and left with Tab.
    const int g = edw.EdwFr + 3;
    click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
    // Three nested calls, since the dialog must act between them: the click moves into the field,
    // Tab leaves it with the value 3, and then the state of the supercell field can be read.
    dllscriptcall([] {
      fequestintedwopen(4, 3, false);
      key(KeyTab);
      dllscriptcall([] {
        supercellopen = edwstatequest(7) == 1;
        key(KeyEsc);
      });
    });
  });
  int nrefl = 0, ich = 0;
  em9importfile(10, f, nrefl, ich);
  // The first call left this false, so it can be true only if the last call ran and found the
  // field open.
  EXPECT_TRUE(supercellopen);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Works in a scratch folder as the current directory, because the import names its files relative
// to it. Model, .m94 data and units are shared, so they are reset before the test.
class ImportCancelTest : public DialogTest {
 protected:
  ImportCancelTest() : DialogTest(2000) {}
  void SetUp() override {
    unitcloseall();
    m50test::resetmodel();
    resetm94info();
    resetem9basic();
    DialogTest::SetUp();
    dir_ = scratch_.make("vornimportdlg").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    // The model is read without these callbacks; TearDown sets them again through resetm50calls.
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    datredtest::writebytes("s.m50", datredtest::P21cM50);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ExistM(6) = units.ExistM(7) = 0;
    // Comes last, as it needs s.m50 written and the structure name set.
    iom50(0, 0);
  }
  void TearDown() override {
    // Files are closed and the old directory is restored before the scratch folder is removed,
    // since some systems refuse to delete a folder that is in use.
    unitcloseall();
    resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    m50test::resetmodel();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

TEST_F(ImportCancelTest, CancelWhileSplittingLeavesM95AsItWasAndNoTemporaryFile) {
  ASSERT_TRUE(datredtest::writem95({{1, 0, 0, 10.f, 1.f}, {0, 1, 0, 20.f, 2.f}, {0, 0, 1, 30.f, 3.f}},
                                   "import_report_begin\na.hkl\n"
                                   "    3    3    1    1    4    F    1    1    1   0.001   0.001   0.001   1.00000\n"
                                   "  1.000000  0.000000  0.000000\n  0.000000  1.000000  0.000000\n"
                                   "  0.000000  0.000000  1.000000\n(3i4,2f8.2)\n         3\nimport_report_end\n"));
  const std::string before = datredtest::readbytes("s.m95");
  dllscriptreset();
  // Escape in the progress window, then Yes to the question whether to cancel.
  key(KeyEsc);
  // Both the key and this press are queued before start is called, because start does not return
  // until the question has been answered.
  dllscriptcall([] { pressbutton("Yes"); });
  ImportManager m;
  bool fresh = false;
  EXPECT_FALSE(m.start(fresh));
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  // The split writes its temporary files as s.l10 to s.l39, one per unit number, so the whole
  // range is searched for leftovers.
  for (int u = 10; u <= 39; ++u) EXPECT_FALSE(fs::exists("s.l" + std::to_string(u))) << u;
}

}  // namespace
