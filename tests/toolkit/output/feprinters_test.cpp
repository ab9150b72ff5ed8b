// The printers with the stored default first, printing a ready file, and the printer options
// of the hard copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"
#include "platform/kit/kitprintoptions.h"
#include "platform/kit/kitstate.h"
#include "platform/printers_scratch.h"
#include "platform/blocks/worksp.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/output/feprinters.h"

namespace {

using namespace vorn;
using namespace printdialogtest;

// The PSPrinter line stands between other settings, so comparing the whole file shows that a
// rewrite changes that line and nothing else.
const std::string Settings =
    "# printers\nvorn2000.WindowWidth: 2794\nvorn2000.PSPrinter: p1\nvorn2000.TmpDir: /tmp/\n";

class Printers : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    windowtest::writetext(ini(), Settings);
    worksp.PSPrinter = tofield("p1", 80);
    kitsetprinterdialog(nullptr);
  }
  // The scripted steps and the printer dialog are global; a test that ends early would otherwise
  // hand them to the next one.
  void TearDown() override {
    steps.clear();
    kitsetprinterdialog(nullptr);
    DialogTest::TearDown();
  }
  std::string vprint() const { return windowtest::readtext(install_ + "vprint.ini"); }
  printerstest::StubPrinters lp_;
};

// The default changes places with the first entry instead of pushing the others down: p1 p2 p3
// with p3 stored gives p3 p2 p1, not p3 p1 p2. The system default is moved first and the stored
// one after it, so p2 and p3 together give p2 p1 p3 and then p3 p1 p2. A stored name that is not
// in the list changes nothing.
TEST_F(Printers, StoredDefaultComesFirst) {
  struct Case {
    const char* list;
    const char* systemdefault;
    const char* stored;
    std::string want;
  } cases[] = {
      {"p1,p2,p3", "", "p3", "p3 p2 p1"},
      {"p1,p2,p3", "", "P3", "p1 p2 p3"},  // case counts
      {"p1,p2,p3", "", "p1", "p1 p2 p3"},
      {"p1,p2,p3", "", "", "p1 p2 p3"},
      {"p1,p2,p3", "p2", "", "p2 p1 p3"},
      {"p1,p2,p3", "p2", "p3", "p3 p1 p2"},
      {"p1", "", "gone", "p1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.stored);
    lp_.printers(c.list, c.systemdefault);
    worksp.PSPrinter = tofield(c.stored, 80);
    std::string names[MaxPrinters];
    int n = -1;
    fegetpsprinters(names, n);
    std::string got;
    for (int i = 0; i < n; ++i) got += (i ? " " : "") + std::string(usedpart(names[i]));
    EXPECT_EQ(got, c.want);
    // The whole array is checked, not just the first n: entries past the count must be 80 blanks,
    // so no old or short string is left in them.
    for (int i = 0; i < MaxPrinters; ++i) {
      EXPECT_EQ(names[i].size(), 80u) << i;
      if (i >= n) { EXPECT_EQ(usedpart(names[i]), "") << i; }
    }
  }
  lp_.nothinginstalled();
  std::string names[MaxPrinters];
  int n = -1;
  fegetpsprinters(names, n);
  EXPECT_EQ(n, 0);
}

// The default moves only when the print succeeds and the printer differs from the stored one. With
// exit code 4 the print on p2 leaves p1 both in worksp and in the settings file.
TEST_F(Printers, APrintOnAnotherPrinterBecomesTheDefault) {
  struct Case {
    const char* printer;
    int rc;
    const char* stored;  // PSPrinter after the print
    bool rewritten;
  } cases[] = {
      {"p1", 0, "p1", false},
      {"p2", 0, "p2", true},
      {"p2", 4, "p1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " rc " + std::to_string(c.rc));
    // The case that succeeds on p2 changes the file and worksp, so both are put back before each
    // case.
    windowtest::writetext(ini(), Settings);
    worksp.PSPrinter = tofield("p1", 80);
    lp_.lpexit(c.rc);
    int ich = -1;
    feprintfile(tofield(c.printer, 80), tofield("my list.ps", 80), ich);
    EXPECT_EQ(ich, c.rc);
    // The stub records one argument a line, so the blank in "my list.ps" is seen to stay inside a
    // single argument.
    EXPECT_EQ(lp_.lpargs(), "-d\n" + std::string(c.printer) + "\n--\nmy list.ps\n");
    EXPECT_EQ(worksp.PSPrinter, tofield(c.stored, 80));
    std::string want = Settings;
    // 13 is the length of "PSPrinter: p1", so just the name at its end changes.
    if (c.rewritten) want.replace(want.find("PSPrinter: p1"), 13, "PSPrinter: p2");
    EXPECT_EQ(windowtest::readtext(ini()), want);
  }
}

TEST_F(Printers, BlankPrinterOnlyShowsTheMessage) {
  fegrquit();
  // With the graphics off the message goes to the console, where its text can be compared.
  baskeys.GraphicsOn = false;
  int ich = -1;
  feprintfile(std::string(80, ' '), "list.ps", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(console(), " Sorry - not yet implemented\n");
  EXPECT_EQ(lp_.lpargs(), "");
  EXPECT_EQ(windowtest::readtext(ini()), Settings);
}

TEST_F(Printers, OptionsDialogChoosesAndKeepsThePrinter) {
  installfeprinter();
  lp_.printers("p1,p2", "");
  int ich = -1;
  // First confirmed dialog: the device is selected, the first printer kept.
  dialogtest::key(KeyEnter);
  feprinter(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_TRUE(worksp.PrinterChosen);
  EXPECT_EQ(kit::state.hcDevice, 10);
  EXPECT_EQ(vprint(), "printer: p1\n");
  EXPECT_EQ(quest.QuestLast, 0);
  // The second one goes straight to the dialog; the arrow's menu gives the second printer.
  igrhardcopyselect(1, 2);
  std::string shown;
  script({[] { pressarrow(); },
          [] { menuchoose(2); },
          [&shown] {
            // The name is read before Enter, since the edit window belongs to the open dialog.
            shown = edw.EdwText(edwg(1));
            dialogtest::key(KeyEnter);
          }});
  feprinter(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(usedpart(shown), "p2");
  EXPECT_EQ(kit::state.hcDevice, 2);
  EXPECT_EQ(kitprinter(), "p2");
  EXPECT_EQ(vprint(), "printer: p2\n");
  // Cancelled: nothing changes.
  dialogtest::key(KeyEsc);
  feprinter(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_TRUE(worksp.PrinterChosen);
  EXPECT_EQ(vprint(), "printer: p2\n");
}

TEST_F(Printers, OptionsFileGivesTheDialogsPrinter) {
  installfeprinter();
  lp_.printers("p1,p2", "");
  // This printer is not among the installed p1 and p2, so the name shown can only have come from
  // the options file.
  windowtest::writetext(install_ + "vprint.ini", "printer: office 3\n");
  std::string shown;
  script({[&shown] {
    shown = edw.EdwText(edwg(1));
    dialogtest::key(KeyEsc);
  }});
  int ich = -1;
  feprinter(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(usedpart(shown), "office 3");
  // Esc does not mark a printer as chosen; in the test above the flag stayed true because an
  // earlier dialog had been confirmed.
  EXPECT_FALSE(worksp.PrinterChosen);
  EXPECT_EQ(vprint(), "printer: office 3\n");
}

}  // namespace
