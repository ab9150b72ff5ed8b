// The print dialog of the listing viewer: printer or file, the page choices, and the questions
// and errors on the way to the printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "listprint_scratch.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "platform/printers_scratch.h"
#include "platform/blocks/worksp.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/output/felistprint.h"

namespace {

using namespace vorn;
using namespace printdialogtest;
using dialogtest::key;
using dialogtest::type;

// Plays the user of the print dialog. A test writes a listing, queues lambdas with script and
// calls print; the lambdas press buttons, fill fields and send keys, and some note in a string
// what the dialog shows. Afterwards the test looks at what the run left: the arguments and
// document the stub lp received, the output file, _prnv.tmp and the saved printer. The script has
// to be queued before print, because its keys are what end the dialog. These settings name p1, so
// a change of printer can be seen.
const std::string Settings = "vorn2000.WindowWidth: 2794\nvorn2000.PSPrinter: p1\n";

// Pages of 5 lines: the header line and "text of page p line k".
void writelisting(const std::string& name, int pages) {
  std::ofstream f(name);
  std::string title = "Calculating of distances";
  title.resize(80, ' ');
  for (int p = 1; p <= pages; ++p) {
    char num[16];
    std::snprintf(num, sizeof num, "%3d", p);
    f << title << std::string(35, ' ') << "page =" << num << "\n";
    for (int k = 2; k <= 5; ++k) f << "text of page " << p << " line " << k << "\n";
  }
}

// Matches may lie anywhere in the text, so a caller that means the start of a line puts a newline
// in front of the pattern.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The pages a document shows, in order.
std::string pagesof(const std::string& doc) {
  std::string r;
  for (std::size_t at = doc.find("( text of page "); at != std::string::npos;
       at = doc.find("( text of page ", at + 1)) {
    const std::size_t end = doc.find(' ', at + 15);
    if (doc.compare(end, 8, " line 2)") == 0) r += (r.empty() ? "" : " ") + doc.substr(at + 15, end - at - 15);
  }
  return r;
}

class ListPrintDialog : public dialogtest::DialogTest {
 protected:
  ListPrintDialog() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    listprinttest::installpostscript(install_);
    // The settings file and worksp both start with p1; the tests compare both after printing.
    windowtest::writetext(ini(), Settings);
    worksp.PSPrinter = tofield("p1", 80);
    lp_.printers("p1,p2", "");
  }
  void TearDown() override {
    // Drops steps and keys a test did not use up, which would otherwise act in the next dialog.
    steps.clear();
    dllscriptreset();
    unitcloseall();
    DialogTest::TearDown();
  }
  void listing(int pages) {
    writelisting("q.ref", pages);
    ASSERT_EQ(unitopen(60, "q.ref", UnitForm::Formatted, "old"), UnitOk);
    // print passes this count to felistprint, so listing has to be called first.
    pages_ = pages;
  }
  void print(int current = 1) { felistprint("q.ref", 60, current, pages_); }
  static std::string text(int k) { return std::string(usedpart(edw.EdwText(edwg(k)))); }
  static int state(int k) { return edw.EdwState(edwg(k)); }
  printerstest::StubPrinters lp_;
  int pages_ = 0;
};

TEST_F(ListPrintDialog, PagesGoToThePrinterChosenInTheMenu) {
  listing(12);
  std::string seen;
  script({[&seen] {
            seen = std::string(usedpart(cross.CrwText(crw(1)))) + "|" + text(1) + "|" +
                   std::to_string(state(2)) + std::to_string(state(3)) + "|" +
                   std::to_string(cross.CrwMax - cross.CrwFr + 1) + (crwlogicquest(1) ? " on" : " off");
            presscrw(3);
          },
          [&seen] {
            seen += "|" + std::to_string(state(2)) + "'" + text(2) + "'";
            pressedw(2);
            type("2-3, 5");
            pressarrow();
          },
          [] { menuchoose(2); },
          [&seen] {
            seen += "|" + text(1);
            key(KeyEnter);
          }});
  print();
  // In order: choice 1 with the page count, printer p1, fields 2 and 3 both in state 4, four
  // choices with the first one on. Pressing choice 3 puts field 2 in state 1 with empty text, and
  // the second menu entry changes the printer to p2.
  EXPECT_EQ(seen, "All 12 pages|p1|44|4 on|1''|p2");
  EXPECT_EQ(lp_.lpargs(), "-d\np2\n--\n_prnv.tmp\n");
  // The document is read from the stub's copy, since _prnv.tmp is gone after a successful print.
  const std::string doc = lp_.lpfile();
  EXPECT_EQ(pagesof(doc), "2 3 5");
  // Pages 2, 3 and 5 at two to a sheet make two sheets.
  EXPECT_EQ(count(doc, "\n%%Page:"), 2);
  EXPECT_NE(doc.find("%%Pages:     2"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
  // After a successful print the chosen printer becomes the default, both in worksp and in the
  // settings file.
  EXPECT_EQ(worksp.PSPrinter, tofield("p2", 80));
  EXPECT_NE(windowtest::readtext(ini()).find("vorn2000.PSPrinter: p2\n"), std::string::npos);
}

TEST_F(ListPrintDialog, FieldsOpenAfreshAndEscPrintsNothing) {
  listing(3);
  std::string seen;
  script({[] {
            presscrw(3);
          },
          [] {
            pressedw(2);
            type("2");
            presscrw(1);
          },
          [&seen] {
            seen = std::to_string(state(2));
            presscrw(3);
          },
          [&seen] {
            seen += "'" + text(2) + "'";
            presscrw(4);
          },
          [] {
            pressedw(3);
            type("x");
            // Choice 4 switches the file output on and off. This press turns it off, and the typed
            // x must not come back when it is turned on again.
            presscrw(4);
          },
          [&seen] {
            seen += std::to_string(state(3));
            presscrw(4);
          },
          [&seen] {
            seen += text(3);
            key(KeyEsc);
          }});
  print();
  // Field 2 is in state 4 after the change to choice 1 and empty when choice 3 returns; field 3 is
  // in state 4 with file output off and then shows the default name again instead of x.
  EXPECT_EQ(seen, "4''4q.ps");
  EXPECT_EQ(lp_.lpargs(), "");
  EXPECT_FALSE(std::filesystem::exists("q.ps"));
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
}

TEST_F(ListPrintDialog, WithoutPrintersOnlyAFileIsOffered) {
  struct Case {
    const char* what;
    bool printers;  // installed, with PrinterPort 0
    const char* typed;
    const char* out;
  } cases[] = {
      {"printer port 0", true, "", "q.ps"},
      {"no printer installed", false, "mine.ps", "mine.ps"},
  };
  listing(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.printers) worksp.PrinterPort = 0;
    else lp_.nothinginstalled();
    std::string seen;
    const std::string typed = c.typed;
    script({[&seen, typed] {
      // The counts are last minus first plus one, so 0 stands for an empty range. Without a
      // printer there are three choices instead of four, no up-down element, and field 2 holds the
      // file name.
      seen = std::string(usedpart(cross.CrwText(crw(1)))) + "|" + std::to_string(cross.CrwMax - cross.CrwFr + 1) +
             "|" + std::to_string(updownc.UpDownMax - updownc.UpDownFr + 1) + "|" + std::to_string(state(2)) +
             text(2);
      if (!typed.empty()) {
        pressedw(2);
        key(KeyEnd);
        // The default name q.ps has four characters; End first puts the cursor behind them.
        for (int i = 0; i < 4; ++i) key(KeyBackspace);
        type(typed.c_str());
      }
      key(KeyEnter);
    }});
    print();
    EXPECT_EQ(seen, "One page|3|0|1q.ps");
    const std::string doc = windowtest::readtext(c.out);
    EXPECT_EQ(pagesof(doc), "1");
    EXPECT_NE(doc.find("%%Pages:     1"), std::string::npos);
    EXPECT_EQ(lp_.lpargs(), "");
    EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
    std::filesystem::remove(c.out);
    dllscriptreset();
  }
}

TEST_F(ListPrintDialog, CurrentPageToAFile) {
  listing(6);
  script({[] { presscrw(2); },
          [] { presscrw(4); },
          [] { key(KeyEnter); }});
  // Page 4 is passed as the current page, which choice 2 prints; choice 4 sends it to the default
  // file q.ps.
  print(4);
  EXPECT_EQ(pagesof(windowtest::readtext("q.ps")), "4");
  EXPECT_EQ(lp_.lpargs(), "");
}

TEST_F(ListPrintDialog, RefusalsLeaveTheFilesAlone) {
  listing(2);
  // A wrong selection: nothing made, nothing printed.
  script({[] { presscrw(3); },
          [] {
            pressedw(2);
            type("a,2");
            key(KeyEnter);
          }});
  print();
  EXPECT_EQ(lp_.lpargs(), "");
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
  // Clears what the refused run may have left in the queue before the second dialog is scripted.
  dllscriptreset();
  // An existing file kept by No.
  windowtest::writetext("q.ps", "old\n");
  script({[] { presscrw(4); },
          [] {
            key(KeyEnter);
            // The answer is prepared in the same step as Enter, because the overwrite question
            // comes up only after the dialog has taken that key.
            answerwith(false);
          }});
  print();
  EXPECT_TRUE(answer.asked);
  // The question is recognised by its width: the text plus 5 units, rounded to pixels.
  EXPECT_NEAR(answer.width, fexpixround(fetxlength("File q.ps already exists - overwrite it?") + 5.f), 0.11f);
  EXPECT_EQ(windowtest::readtext("q.ps"), "old\n");
  EXPECT_FALSE(std::filesystem::exists("_prnv.tmp"));
}

TEST_F(ListPrintDialog, PrinterErrorKeepsTheDocumentAndTheDefault) {
  listing(2);
  lp_.lpexit(5);
  // The second printer is chosen on purpose: with p1 the checks on the unchanged default would
  // prove nothing.
  script({[] { pressarrow(); }, [] { menuchoose(2); }, [] { key(KeyEnter); }});
  print();
  EXPECT_NE(console().find("printing error no.:  5"), std::string::npos);
  EXPECT_EQ(lp_.lpargs(), "-d\np2\n--\n_prnv.tmp\n");
  // After an lp error the document stays on disk, unlike after a successful print, and p2 is not
  // saved.
  EXPECT_TRUE(std::filesystem::exists("_prnv.tmp"));
  EXPECT_EQ(worksp.PSPrinter, tofield("p1", 80));
  EXPECT_EQ(windowtest::readtext(ini()), Settings);
}

TEST_F(ListPrintDialog, MoreThanFifteenSheetsAskFirst) {
  // At two pages to a sheet, 30 pages make 15 sheets and print at once, while 32 make 16 and bring
  // up the question.
  struct Case {
    int pages;
    bool asked;
    bool printed;  // the answer is No
  } cases[] = {{30, false, true}, {32, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    unitcloseall();
    listing(c.pages);
    // The first case does print, so its recorded arguments would otherwise be taken for those of
    // the second.
    std::filesystem::remove(lp_.dir() + "/lp.args");
    std::filesystem::remove("_prnv.tmp");
    script({[] {
      key(KeyEnter);
      answerwith(false);
    }});
    print();
    // An answer is prepared in both cases, so asked shows whether the question really came up.
    EXPECT_EQ(answer.asked, c.asked);
    if (c.asked) {
      EXPECT_NEAR(answer.width,
                  fexpixround(fetxlength("Total: 16 sheets of A4 - Do you want to start printing?") + 5.f), 0.11f);
    }
    EXPECT_EQ(lp_.lpargs().empty(), !c.printed);
    // Answering No leaves the finished document in _prnv.tmp; printing removes it.
    EXPECT_EQ(std::filesystem::exists("_prnv.tmp"), !c.printed);
    dllscriptreset();
  }
}

}  // namespace
