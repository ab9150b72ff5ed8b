#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "toolkit/dialogs_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/sbw.h"
#include "platform/files/unitnumbers.h"
#include "toolkit/widgets/fesbw.h"
#include "toolkit/widgets/fesbwkresliplovak.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/widgets/fesbwstring.h"

using namespace vorn;
using namespace dialogtest;
using toolkittest::rgb;
using widgettest::Canvas;
using widgettest::snap;

namespace {

// Lines "line 1" ... "line N", each ended by END.
std::string numbered(int n, const char* end = "\n") {
  std::string s;
  for (int k = 1; k <= n; ++k) s += "line " + std::to_string(k) + end;
  return s;
}

// Window 1: the text area 20..80 x 10..90 on the exact canvas (one pixel 0.1 unit), so the bar
// is 6 units wide, the up arrow 84.4..90 and the down arrow 10..15.6 high.
class Sbw : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fefillrectangle(0.f, 200.f, 0.f, 100.f, 4, 0, 0, colors.ColorLightGray);
    fesbwmake(1, 0, 20.f, 10.f, 60.f, 80.f);
  }
  void TearDown() override {
    closeifopened(sbw.SbwLn(1));
    DialogTest::TearDown();
  }
  void openmenu(const std::string& contents, int cut = 1) {
    windowtest::writetext("list.txt", contents);
    sbw.SbwFile(1) = tofield("list.txt", 256);
    fesbwmenuopen(1, cut);
  }
  void opentext(const std::string& contents, int rows) {
    windowtest::writetext("list.txt", contents);
    sbw.SbwFile(1) = tofield("list.txt", 256);
    fesbwtextopen(1, rows);
  }
  static std::string shown(int k) { return std::string(usedpart(sbw.SbwRowShow(k, 1))); }
};

TEST_F(Sbw, MakeSetsTheBarAndArrowBoxes) {
  EXPECT_EQ(sbw.SbwState(1), 4);
  EXPECT_NEAR(sbw.SbwBarXMin(1, 1), 80.1f, 1e-4);
  EXPECT_NEAR(sbw.SbwBarXMax(1, 1), 86.1f, 1e-4);
  EXPECT_NEAR(sbw.SbwBarYMin(1, 1), 9.8f, 1e-4);
  EXPECT_NEAR(sbw.SbwBarYMax(1, 1), 90.2f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrXMin(1, 1), 80.3f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrXMax(2, 1), 85.9f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrYMin(1, 1), 84.4f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrYMax(1, 1), 90.0f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrYMin(2, 1), 10.0f, 1e-4);
  EXPECT_NEAR(sbw.SbwArrYMax(2, 1), 15.6f, 1e-4);
  // Relative to a dialog: its lower-left corner is added.
  int id = dialog();
  fesbwmake(2, id, 5.f, 6.f, 50.f, 40.f);
  EXPECT_FLOAT_EQ(sbw.SbwXMin(2), quest.QuestXMin(id) + 5.f);
  EXPECT_FLOAT_EQ(sbw.SbwYMax(2), quest.QuestYMin(id) + 46.f);
  fequestremove(id);
}

TEST_F(Sbw, BarWidthIsAnEvenNumberOfPixels) {
  // 800 pixels over 279.4 units: 6 units are about 17.2 pixels, rounded to 17 and made 18.
  closeifopened(sbw.SbwLn(1));
  fegrquit();
  open(800, 600);
  fesbwmake(3, 0, 10.f, 10.f, 40.f, 40.f);
  float w = (sbw.SbwBarXMax(1, 3) - sbw.SbwBarXMin(1, 3)) / worksp.PixelWidth;
  EXPECT_NEAR(w, 18.f, 1e-3);
}

TEST_F(Sbw, SliderLengthAndPlace) {
  struct Case {
    int lines, sllen;
  };
  // Track (84.4 - 15.6 - 0.2) / 0.1 = 686 pixels; 10 rows: 686 x 10 / lines, at least 10.
  for (Case c : {Case{100, 69}, Case{1000, 10}, Case{11, 624}, Case{10, 0}, Case{3, 0}, Case{0, 0}}) {
    closeifopened(sbw.SbwLn(1));
    openmenu(numbered(c.lines));
    EXPECT_EQ(sbw.SbwRows(1), 10) << c.lines;
    EXPECT_EQ(sbw.SbwNLines(1), c.lines);
    EXPECT_EQ(sbw.SbwSlLen(1), c.sllen) << c.lines;
    EXPECT_EQ(sbw.SbwSel(1), 1);
    EXPECT_EQ(sbw.SbwFirst(1), 1);
  }
  closeifopened(sbw.SbwLn(1));
  openmenu(numbered(100));
  // At the top the slider's top edge is 2 pixels below the track's top (84.1).
  EXPECT_NEAR(sbw.SbwSlYMax(1), 83.9f, 1e-4);
  EXPECT_NEAR(sbw.SbwSlYMin(1), 83.9f - 6.5f, 1e-4);
  // Usable track 68.2 - 6.9 = 61.3 units over 90 first lines.
  fesbwshow(1, 46);
  EXPECT_NEAR(sbw.SbwSlYMax(1), 84.1f - 61.3f * 45.f / 90.f - 0.2f, 1e-3);
  Canvas c = snap();
  EXPECT_EQ(c.at(83.f, sbw.SbwSlYMax(1) - 1.f), rgb(colors.ColorLightGray));
  EXPECT_EQ(c.at(83.f, sbw.SbwSlYMax(1) + 1.f), rgb(colors.ColorWhiteGray));
  EXPECT_EQ(c.at(83.f, 80.f), rgb(colors.ColorWhiteGray));
}

TEST_F(Sbw, MovesStayWithinTheFile) {
  openmenu(numbered(100));
  struct Case {
    const char* what;
    void (*move)(int);
    int from, first, last;
  };
  Case cases[] = {
      {"page down from the last page", fesbwpagedown, 91, 91, 100},
      {"page down near the end", fesbwpagedown, 85, 91, 100},
      {"page up from line 1", fesbwpageup, 1, 1, 10},
      {"page up from 5", fesbwpageup, 5, 1, 10},
      {"line up from 1", fesbwlineup, 1, 1, 10},
      {"line down", fesbwlinedown, 7, 8, 17},
      {"line down at the end", fesbwlinedown, 91, 91, 100},
  };
  for (const Case& k : cases) {
    fesbwshow(1, k.from);
    k.move(1);
    EXPECT_EQ(sbw.SbwFirst(1), k.first) << k.what;
    EXPECT_EQ(sbw.SbwLast(1), k.last) << k.what;
    EXPECT_EQ(shown(1), "line " + std::to_string(k.first)) << k.what;
    EXPECT_EQ(shown(10), "line " + std::to_string(k.last)) << k.what;
  }
}

TEST_F(Sbw, SliderDraggedBeyondAnEndShowsTheFirstOrLastPage) {
  openmenu(numbered(100));
  float got = 0.f;
  fesbwpohniplovak(1, -50.f, got);
  EXPECT_NEAR(got, 15.9f + 6.9f, 1e-4);
  EXPECT_EQ(sbw.SbwFirst(1), 91);
  EXPECT_EQ(shown(10), "line 100");
  fesbwpohniplovak(1, 500.f, got);
  EXPECT_NEAR(got, 84.1f, 1e-4);
  EXPECT_EQ(sbw.SbwFirst(1), 1);
  // Half-way down the usable track: 45 lines on.
  fesbwpohniplovak(1, 84.1f - 61.3f / 2, got);
  EXPECT_EQ(sbw.SbwFirst(1), 46);
}

TEST_F(Sbw, ColourMarkerAndTheSelectedRow) {
  openmenu("first\n#$color   31\nred#$color31\nblank#$color\nodd#$colorxyz\n");
  EXPECT_EQ(sbw.SbwRowColour(1, 1), colors.ColorBlack);
  EXPECT_EQ(sbw.SbwRowColour(2, 1), 31);
  EXPECT_EQ(shown(2), "");
  EXPECT_EQ(sbw.SbwRowColour(3, 1), 31);
  EXPECT_EQ(shown(3), "red");
  EXPECT_EQ(sbw.SbwRowColour(4, 1), 0);
  EXPECT_EQ(shown(4), "blank");
  EXPECT_EQ(sbw.SbwRowColour(5, 1), colors.ColorBlack);
  EXPECT_EQ(shown(5), "odd");
  EXPECT_EQ(std::string(usedpart(sbw.SbwRowText(3, 1))), "red#$color31");
  Canvas c = snap();
  // Row 1 selected: White on Blue across the window; row 3 in its own colour on White.
  EXPECT_EQ(c.at(20.5f, 89.f), rgb(colors.ColorBlue));
  EXPECT_EQ(c.at(79.5f, 83.f), rgb(colors.ColorBlue));
  EXPECT_GT(c.count(20.f, 40.f, 82.f, 90.f, rgb(colors.ColorWhite)), 0);
  EXPECT_GT(c.count(20.f, 40.f, 66.f, 74.f, rgb(colors.ColorRed)), 0);
  EXPECT_EQ(c.count(20.f, 80.f, 74.f, 81.9f, rgb(colors.ColorRed)), 0);
  EXPECT_EQ(c.at(20.5f, 73.f), rgb(colors.ColorWhite));
  // Selecting row 3 writes it on Blue in its own red.
  fesbwitemoff(1, 1);
  fesbwitemon(1, 3);
  EXPECT_EQ(sbw.SbwSel(1), 3);
  c = snap();
  EXPECT_EQ(c.at(20.5f, 89.f), rgb(colors.ColorWhite));
  EXPECT_EQ(c.at(20.5f, 73.f), rgb(colors.ColorBlue));
  EXPECT_GT(c.count(20.f, 40.f, 66.f, 74.f, rgb(colors.ColorRed)), 0);
  EXPECT_EQ(c.count(20.f, 40.f, 66.f, 74.f, rgb(colors.ColorWhite)), 0);
}

TEST_F(Sbw, LongLinesAreShortenedByTheCutMode) {
  std::string longline;
  for (int k = 0; k < 300; ++k) longline += static_cast<char>('a' + k % 26);
  // A text window 60 units wide holds 29 characters of 2.1; a menu 55 / 2.1, 26.
  opentext("short\n" + longline + "\n", 5);
  EXPECT_EQ(sbw.SbwChars(1), 29);
  EXPECT_EQ(shown(1), "short");
  // Only 256 characters of a record are used: the end shown is that of character 256.
  EXPECT_EQ(shown(2), "..." + longline.substr(256 - 26, 26));
  closeifopened(sbw.SbwLn(1));
  openmenu("short\n" + longline + "\n", 2);
  EXPECT_EQ(sbw.SbwChars(1), 26);
  EXPECT_EQ(shown(2), longline.substr(0, 23) + "...");
}

TEST_F(Sbw, TextWindowRowsAndSelection) {
  opentext(numbered(30), 8);
  EXPECT_EQ(sbw.SbwType(1), 2);
  EXPECT_EQ(sbw.SbwSel(1), 0);
  EXPECT_NEAR(sbw.SbwRowYd(1), (80.f - 0.3f) / 8, 1e-4);
  fesbwitemon(1, 2);
  EXPECT_EQ(sbw.SbwSel(1), 0);
  // No row is drawn on Blue, and the text stands on the white area.
  Canvas c = snap();
  EXPECT_EQ(c.count(20.f, 80.f, 10.f, 90.f, rgb(colors.ColorBlue)), 0);
  EXPECT_GT(c.count(20.f, 80.f, 10.f, 90.f, rgb(colors.ColorBlack)), 0);
  EXPECT_EQ(sbw.SbwLast(1), 8);
}

TEST_F(Sbw, IndexFollowsLineEndsAndIsRebuiltOnReopening) {
  std::string crlf;
  for (int k = 1; k <= 60; ++k) crlf += std::string(static_cast<std::size_t>(k % 7), 'x') + std::to_string(k) + "\r\n";
  openmenu(crlf);
  fesbwshow(1, 37);
  EXPECT_EQ(shown(1), std::string(37 % 7, 'x') + "37");
  EXPECT_EQ(std::string(usedpart(fesbwstring(60, 1))), std::string(60 % 7, 'x') + "60");
  EXPECT_EQ(std::string(usedpart(fesbwstring(1, 1))), "x1");
  // The file rewritten with other line lengths; the caller closes the unit and opens again.
  closeifopened(sbw.SbwLn(1));
  openmenu(numbered(50));
  fesbwshow(1, 37);
  EXPECT_EQ(shown(1), "line 37");
  EXPECT_EQ(std::string(usedpart(fesbwstring(50, 1))), "line 50");
}

TEST_F(Sbw, FewLinesEmptyAndMissingFiles) {
  // Fewer lines than rows: no slider, rows below the last stay white.
  openmenu("one\ntwo\n");
  EXPECT_EQ(sbw.SbwSlLen(1), 0);
  EXPECT_EQ(sbw.SbwLast(1), 2);
  Canvas c = snap();
  EXPECT_EQ(c.count(20.f, 80.f, 10.f, 74.f, rgb(colors.ColorWhite)), c.count(20.f, 80.f, 10.f, 74.f, 0xFFFFFF));
  EXPECT_EQ(c.count(20.f, 80.f, 10.f, 73.9f, rgb(colors.ColorBlack)), 0);
  // A page beyond the end draws nothing and keeps the record.
  fesbwshow(1, 3);
  Canvas before = snap();
  fesbwshow(1, 5);
  EXPECT_EQ(sbw.SbwFirst(1), 3);
  EXPECT_TRUE(snap().px == before.px);
  // An empty file: a white area, the menu's line 1 still selected.
  closeifopened(sbw.SbwLn(1));
  openmenu("");
  EXPECT_EQ(sbw.SbwNLines(1), 0);
  EXPECT_EQ(sbw.SbwSel(1), 1);
  c = snap();
  EXPECT_EQ(c.count(20.f, 80.f, 10.f, 90.f, rgb(colors.ColorWhite)), 601 * 801);
  // A file that cannot be opened is reported and counts no lines.
  closeifopened(sbw.SbwLn(1));
  units.ErrFlag = 0;
  sbw.SbwFile(1) = tofield("no/such/dir/list.txt", 256);
  fesbwmenuopen(1, 1);
  EXPECT_EQ(sbw.SbwNLines(1), 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("list.txt"), std::string::npos);
  units.ErrFlag = 0;
}

TEST_F(Sbw, PressedArrowShowsItsTriangleOnePixelRightAndDown) {
  openmenu(numbered(100));
  auto blacks = [](const Canvas& c) {
    std::set<std::pair<int, int>> s;
    for (int col = c.col(80.1f); col <= c.col(86.1f); ++col)
      for (int row = c.row(90.2f); row <= c.row(9.8f); ++row)
        if (c.pixel(col, row) == 0x000000) s.insert({col, row});
    return s;
  };
  auto raised = blacks(snap());
  ASSERT_FALSE(raised.empty());
  fesbwposunon(1, 1);
  fesbwposunon(1, 2);
  std::set<std::pair<int, int>> moved;
  for (auto [col, row] : raised) moved.insert({col + 1, row + 1});
  EXPECT_EQ(blacks(snap()), moved);
  fesbwposunoff(1, 1);
  fesbwposunoff(1, 2);
  EXPECT_EQ(blacks(snap()), raised);
}

TEST_F(Sbw, PagingStripsAndErasing) {
  openmenu(numbered(100));
  fesbwshow(1, 46);
  float above = (sbw.SbwSlYMax(1) + 84.1f) / 2, below = (sbw.SbwSlYMin(1) + 15.9f) / 2;
  fesbwskokon(1, 1);
  Canvas c = snap();
  EXPECT_EQ(c.at(83.f, above), rgb(colors.ColorBlack));
  EXPECT_EQ(c.at(83.f, below), rgb(colors.ColorWhiteGray));
  fesbwskokoff(1, 1);
  fesbwskokon(1, 2);
  c = snap();
  EXPECT_EQ(c.at(83.f, above), rgb(colors.ColorWhiteGray));
  EXPECT_EQ(c.at(83.f, below), rgb(colors.ColorBlack));
  // Close paints the window and its bar LightGray; closing again draws nothing.
  fesbwclose(1);
  EXPECT_EQ(sbw.SbwState(1), 4);
  c = snap();
  EXPECT_EQ(c.count(19.8f, 86.1f, 9.8f, 90.2f, rgb(colors.ColorLightGray)), 664 * 805);
  fefillrectangle(30.f, 40.f, 30.f, 40.f, 4, 0, 0, colors.ColorRed);
  Canvas before = snap();
  fesbwclose(1);
  EXPECT_TRUE(snap().px == before.px);
  fesbwremove(1);
  EXPECT_EQ(sbw.SbwState(1), 0);
  EXPECT_EQ(snap().at(35.f, 35.f), rgb(colors.ColorLightGray));
  before = snap();
  fesbwremove(1);
  EXPECT_TRUE(snap().px == before.px);
}

}  // namespace
