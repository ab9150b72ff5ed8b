#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/dll/dllmessages.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/window/setconstants.h"
#include "toolkit/output/felistview.h"
#include "toolkit/dialogs/fequestevent.h"
#include "listprint_scratch.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using windowtest::writetext;

namespace {

// What the test saw half-way through the viewer: the first line shown, or a warning.
struct Seen {
  std::string warning;  // empty for a look at the view
  int first;
};
std::vector<Seen> seen;

void look() { seen.push_back({"", sbw.SbwFirst(1)}); }

class ListViewer : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The main window is 400 x 300 on the 1280 x 1024 screen; both fonts are known.
    writetext(ini(),
              "vorn2000.WindowWidth: 400\nvorn2000.WindowHeight: 300\nvorn2000.BasicFontWidth: 2.1\n"
              "vorn2000.BasicFontHeight: 4.2\nvorn2000.BasicFontHeightCorr: 0.3\n"
              "vorn2000.ViewerFontWidth: 1.5\nvorn2000.ViewerFontHeight: 2.9\n"
              "vorn2000.ViewerFontHeightCorr: 0.2\n");
    worksp.InstallDir = tofield(install_, 256);
    inic();
    setconstants();
    resetquestloop();
    resetcontrol();
    consolecapturestart();
    seen.clear();
    messagehooks.box = [](float, float, std::string_view line1, std::string_view, int kind) {
      EXPECT_EQ(kind, 3);
      seen.push_back({std::string(line1), sbw.SbwFirst(1)});
    };
  }
  void TearDown() override {
    resetmessagehooks();
    consolecapturestop();
    resetquestloop();
    ToolkitTest::TearDown();
  }
  // The first header line of a page: the title in 80 columns, 35 blanks, the page number.
  static std::string header(int page) {
    char num[8];
    std::snprintf(num, sizeof num, "%3d", page);
    return tofield("Program for refinement", 80) + std::string(35, ' ') + "page =" + num;
  }
  // A listing of NLINES lines in pages of 55 with their three header lines; TEXT puts lines
  // at their numbers.
  void listing(const std::string& name, int nlines, const std::map<int, std::string>& text) {
    std::string out;
    for (int n = 1; n <= nlines; ++n) {
      int row = (n - 1) % 55 + 1;
      std::string line;
      if (text.count(n)) line = text.at(n);
      else if (row == 1) line = header(n / 55 + 1);
      else if (row == 2) line = "structure : quartz";
      else if (row == 3) line = "            refine";
      else line = " h k l  line " + std::to_string(n);
      out += line + "\n";
    }
    writetext(name, out);
  }
  void expectmainwindow() {
    EXPECT_FALSE(worksp.ViewerMode);
    EXPECT_TRUE(baskeys.GraphicsOn);
    EXPECT_EQ(winfowindow(1), 400);
    EXPECT_EQ(winfowindow(2), 300);
    EXPECT_FLOAT_EQ(worksp.XMaxBasWin, 279.4f);
    EXPECT_FLOAT_EQ(grc.CharWidth, 2.1f);
    EXPECT_FALSE(event.EventReportKeys);
    EXPECT_EQ(quest.QuestLast, 0);
  }
};

void ctrl(char c) { dllscriptkey(c, DllCtrl); }
void alt(int k) { dllscriptkey(k, DllAlt); }
void press(int k) { dllscriptkey(k); }
void type(const std::string& s) {
  for (char c : s) dllscriptchar(c);
}
// The Find dialog: the old text wiped, the new one typed, a direction chosen, Ok.
void find(const std::string& text, char direction = 'f') {
  ctrl('F');
  press(KeyEnd);
  for (int i = 0; i < 20; ++i) press(KeyBackspace);
  type(text);
  alt(direction);
  press(KeyEnter);
}
// Entry K of the Go to menu.
void gotoentry(int k) {
  alt('G');
  for (int i = 1; i < k; ++i) press(KeyDown);
  press(KeyEnter);
}

std::vector<int> firsts() {
  std::vector<int> out;
  for (const Seen& s : seen)
    if (s.warning.empty()) out.push_back(s.first);
  return out;
}
std::vector<std::string> warnings() {
  std::vector<std::string> out;
  for (const Seen& s : seen)
    if (!s.warning.empty()) out.push_back(s.warning);
  return out;
}

TEST(ListSections, TopTheExtensionsEntriesAndBottom) {
  struct Case {
    const char* file;
    std::vector<std::string> labels;
  } cases[] = {
      {"quartz.ref",
       {"TOP       <HOME>", "Fo/Fc list before", "Fo/Fc list after", "Statistics Fo,sin(th)/lambda",
        "R-factors overview", "Changes overview", "BOTTOM     <END>"}},
      {"dir/quartz.fou", {"TOP       <HOME>", "Positive peaks", "Negative peaks", "BOTTOM     <END>"}},
      {"quartz.rre",
       {"TOP       <HOME>", "Summary before averaging", "Summary of rejected reflections",
        "Summary of systematic extinctions", "Transformation to the common scale", "Report from averaging",
        "Summary after averaging", "Coverage statistics", "BOTTOM     <END>"}},
      {"quartz.dis", {"TOP       <HOME>", "BOTTOM     <END>"}},
      {"quartz.ref.bak", {"TOP       <HOME>", "BOTTOM     <END>"}},
      {"quartzref", {"TOP       <HOME>", "BOTTOM     <END>"}},
  };
  for (const Case& c : cases) {
    auto got = felistsections(c.file);
    ASSERT_EQ(got.size(), c.labels.size()) << c.file;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].label, tofield(c.labels[i], 40)) << c.file;
    EXPECT_EQ(got.front().key, std::string(128, ' '));
    EXPECT_EQ(got.back().key, std::string(128, ' '));
  }
  // Keys are searched in lower case.
  auto rre = felistsections("a.rre");
  EXPECT_EQ(rre[2].key, tofield("summary of collected reflections", 128));
  EXPECT_EQ(rre[4].key, tofield("summary from transformation to the common scale", 128));
  EXPECT_EQ(felistsections("a.ref")[3].key, tofield("statistics", 128));
}

TEST_F(ListViewer, FindShowsThePageOfItsLineWithTheMatchInverted) {
  listing("quartz.ref", 330, {{130, "  Statistics Fo,sin(th)/lambda"}});
  static float x1, x2, y1, y2;
  static int black, blackright;
  find("STATISTICS");
  dllscriptcall([] {
    look();
    // The mark covers "statistics" in column 3 of the first row of the page.
    x1 = sbw.SbwXMin(1) + grc.CharWidth * 2;
    x2 = x1 + grc.CharWidth * 10;
    y2 = sbw.SbwYMax(1);
    y1 = y2 - sbw.SbwRowYd(1);
    black = blackright = 0;
    for (int i = 1; i < 20; ++i)
      for (int j = 1; j < 5; ++j) {
        float x = x1 + (x2 - x1) * i / 20, y = y1 + (y2 - y1) * j / 5;
        black += toolkittest::at(x, y) == 0u;
        blackright += toolkittest::at(x + (x2 - x1), y) == 0u;
      }
  });
  press(KeyEsc);
  felistview("quartz.ref");
  EXPECT_EQ(firsts(), std::vector<int>{130});
  EXPECT_TRUE(warnings().empty());
  // Inverted white paper is black; the text right of the match stays mostly white.
  EXPECT_GT(black, 45) << black;
  EXPECT_LT(blackright, 20) << blackright;
  expectmainwindow();
  EXPECT_EQ(sbw.SbwState(1), 0);
}

TEST_F(ListViewer, SearchesGoOnFromTheLastMatchBothWays) {
  listing("quartz.ref", 330,
          {{1, "target on the first line"}, {70, "target twice: target"}, {140, "the target"}, {200, "  TARGET"}});
  find("target");          // from the opening view line 1 is passed over
  dllscriptcall(look);     // 70
  ctrl('N');               // the second target of line 70 is not a new match
  dllscriptcall(look);     // 140
  ctrl('N');
  dllscriptcall(look);     // 200
  ctrl('N');               // nothing below
  dllscriptcall(look);     // 200
  find("target", 'b');     // backwards from 200
  dllscriptcall(look);     // 140
  ctrl('N');
  dllscriptcall(look);     // 70
  ctrl('N');
  dllscriptcall(look);     // 1
  ctrl('N');               // nothing above line 1
  dllscriptcall(look);     // 1
  press(KeyEnd);           // below the last target: the search goes back up to it
  ctrl('N');
  dllscriptcall(look);     // 200
  press(KeyEsc);
  felistview("quartz.ref");
  EXPECT_EQ(firsts(), (std::vector<int>{70, 140, 200, 200, 140, 70, 1, 1, 200}));
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Warning - the bottom has been reached", "Warning - the top has been reached"}));
  expectmainwindow();
}

TEST_F(ListViewer, FirstSearchStartsFromTheViewAndScrollingMovesTheReference) {
  listing("quartz.dis", 120, {{1, "target"}, {70, "target"}});
  find("target", 'b');  // the first backward search has nothing above the opening view
  dllscriptcall(look);  // 1
  find("target");       // forwards, the text kept
  dllscriptcall(look);  // 70
  press(KeyHome);       // scrolled: the reference is the first line shown again
  ctrl('N');
  dllscriptcall(look);  // 70 again
  find("absent");
  dllscriptcall(look);  // 66, unchanged
  find(" ");            // a blank text searches nothing
  ctrl('N');
  dllscriptcall(look);
  press(KeyEsc);
  felistview("quartz.dis");
  // 120 lines: the window keeps its last full page, from line 66.
  EXPECT_EQ(firsts(), (std::vector<int>{1, 66, 66, 66, 66}));
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"Warning - the top has been reached", "Warning - the bottom has been reached"}));
}

TEST_F(ListViewer, FindMatchesBlanksAndTypingReplacesTheLastText) {
  listing("quartz.ref", 330, {{1, "two  words apart"}, {70, "the two words"}, {140, "a target"}, {200, "two words"}});
  // Typed as the window library gives it: each key with the character of its text after it.
  ctrl('F');
  for (char c : std::string("two words")) dllscriptmessage({1, MsgKeyDown, c == ' ' ? ' ' : c - 'a' + 'A', DllTextFollows}), dllscriptchar(c);
  press(KeyEnter);
  dllscriptcall(look);  // 70: one blank between the words, not the two of line 1
  // The dialog opens with the last text selected: what is typed replaces it.
  ctrl('F');
  type("target");
  press(KeyEnter);
  dllscriptcall(look);  // 140
  // A caret key keeps the text: typing goes on after it.
  ctrl('F');
  press(KeyHome);
  type("a ");
  press(KeyEnter);
  dllscriptcall(look);  // 140 again ("a target"), the search going on from it finds nothing more
  press(KeyEsc);
  felistview("quartz.ref");
  EXPECT_EQ(firsts(), (std::vector<int>{70, 140, 140}));
}

TEST_F(ListViewer, GoToShowsThePageHeaderAboveTheSection) {
  listing("quartz.ref", 330, {{130, "  Statistics Fo,sin(th)/lambda"}, {250, " Fo/Fc list after refinement"}});
  gotoentry(4);  // Statistics: on page 3, which begins at line 111
  dllscriptcall(look);
  gotoentry(3);  // Fo/Fc list after: page 5 from line 221
  dllscriptcall(look);
  gotoentry(1);  // TOP
  dllscriptcall(look);
  gotoentry(7);  // BOTTOM: the last full page
  dllscriptcall(look);
  gotoentry(5);  // R-factors overview is not in this listing
  dllscriptcall(look);
  alt('G');
  press(KeyEsc);  // nothing chosen
  dllscriptcall(look);
  press(KeyEsc);
  felistview("quartz.ref");
  EXPECT_EQ(firsts(), (std::vector<int>{111, 221, 1, 276, 276, 276}));
  EXPECT_EQ(warnings(), std::vector<std::string>{"Warning - string has not been found"});
}

TEST_F(ListViewer, PgTopMovesToTheNextPageStartUnlessOnOne) {
  listing("quartz.ref", 330, {{56, "at056"}, {60, "at060"}, {110, "at110"}, {111, "at111"}, {170, "at170"}});
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"", 1}, {"at056", 56}, {"at060", 111}, {"at110", 111}, {"at111", 111}, {"at170", 221}};
  for (const Case& c : cases) {
    press(KeyHome);
    if (*c.text) find(c.text);
    alt('T');
    dllscriptcall(look);
  }
  press(KeyEsc);
  felistview("quartz.ref");
  std::vector<int> expected;
  for (const Case& c : cases) expected.push_back(c.expected);
  EXPECT_EQ(firsts(), expected);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ListViewer, EveryWayOfClosingRebuildsTheMainWindow) {
  listing("quartz.fou", 60, {});
  struct Case {
    const char* what;
    void (*close)();
  } cases[] = {
      {"Esc", [] { press(KeyEsc); }},
      {"Close button", [] { alt('C'); }},
      {"close box", [] { dllscriptclose(); }},
      {"Alt+F4", [] { alt(KeyF4); }},
      {"Esc in Find, then Esc", [] {
         ctrl('F');
         press(KeyEsc);
         press(KeyEsc);
       }},
      {"close box in Find", [] {
         ctrl('F');
         dllscriptclose();
       }},
  };
  for (const Case& c : cases) {
    seen.clear();
    c.close();
    dllscriptcall(look);  // never reached: the viewer has closed
    felistview("quartz.fou");
    EXPECT_GE(dllscriptpending(), 1) << c.what;
    dllscriptreset();
    expectmainwindow();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_TRUE(seen.empty()) << c.what;
  }
}

TEST_F(ListViewer, PrintOffersTheShownPageAsTheCurrentOne) {
  listprinttest::installpostscript(install_);
  worksp.PrinterPort = 0;  // no printers: the dialog prints into a file
  listing("quartz.ref", 330, {{130, "  Statistics Fo,sin(th)/lambda"}});
  find("statistics");  // page 3, lines 111 to 165
  ctrl('P');
  // Inside the print dialog: "Current page", Ok; then the script runs dry, which ends the viewer.
  printdialogtest::script({[] { printdialogtest::presscrw(2); }, [] { press(KeyEnter); }});
  felistview("quartz.ref");
  std::string doc = windowtest::readtext("quartz.ps");
  EXPECT_NE(doc.find("line 140)"), std::string::npos);
  EXPECT_NE(doc.find("Statistics Fo,sin\\(th\\)/lambda"), std::string::npos);
  EXPECT_EQ(doc.find("line 100)"), std::string::npos);
  EXPECT_EQ(doc.find("line 170)"), std::string::npos);
  expectmainwindow();
}

TEST_F(ListViewer, WithoutGraphicsNothingOpens) {
  listing("quartz.ref", 10, {});
  fegrquit();
  felistview("quartz.ref");
  EXPECT_FALSE(baskeys.GraphicsOn);
  EXPECT_FALSE(worksp.ViewerMode);
}

}  // namespace

// The wheel scrolls the listing three lines a step, towards the user down, kept within the file
// (120 lines: the last full page starts at line 66).
TEST_F(ListViewer, TheWheelScrollsThreeLinesAStepWithinTheListing) {
  listing("quartz.dis", 120, {});
  const struct {
    int steps, first;
  } cases[] = {{-1, 4}, {-2, 10}, {1, 7}, {5, 1}, {-50, 66}, {2, 60}};
  for (const auto& c : cases) {
    dllscriptwheel(100.f, 100.f, c.steps);
    dllscriptcall(look);
  }
  press(KeyEsc);
  felistview("quartz.dis");
  std::vector<int> want;
  for (const auto& c : cases) want.push_back(c.first);
  EXPECT_EQ(firsts(), want);
  expectmainwindow();
}
