#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/kart.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/fewrline.h"

using namespace vorn;
using namespace dialogtest;
using toolkittest::rgb;

namespace {

// What a test looks at half-way through a menu.
std::function<void()> inside;
void callinside() {
  if (inside) inside();
}

const std::vector<std::string> Three = {"%Refine ", "%Fourier", "%Dist   "};

class Menu : public DialogTest {
 protected:
  void TearDown() override {
    inside = nullptr;
    DialogTest::TearDown();
  }
  int three(int first = 1) { return femenu(-1.f, -1.f, Three, first, first + 2, 1, 0, 8); }
  // The centred box of the three items: 20 wide (the least width), 24 high, around (140, 50).
  static constexpr float X0 = 130.f, X1 = 150.f, Y0 = 38.f, Y1 = 62.f;
  static float middle(int k) { return Y1 - (k - 0.5f) * 8.f; }  // of item k counted from 1
};

TEST_F(Menu, KeysAndPointerChooseOrCancel) {
  struct Case {
    const char* what;
    std::function<void()> script;
    int first, want;
  };
  std::vector<Case> cases = {
      {"hot key f", [] { type("f"); }, 1, 2},
      {"hot key in upper case", [] { type("D"); }, 1, 3},
      {"Esc", [] { key(KeyEsc); }, 1, 0},
      {"Esc from 0", [] { key(KeyEsc); }, 0, -1},
      {"Enter on the first from 0", [] { key(KeyEnter); }, 0, 0},
      {"Up wraps to the last", [] { key(KeyUp); key(KeyEnter); }, 1, 3},
      {"Down wraps to the first", [] { key(KeyDown); key(KeyDown); key(KeyDown); key(KeyEnter); }, 1, 1},
      {"no hot key, space", [] { type("x "); key(KeyEnter); }, 1, 1},
      {"press on the second", [] { dllscriptpress(140.f, middle(2)); }, 1, 2},
      {"press on the right edge", [] { dllscriptpress(X1, middle(3)); }, 1, 3},
      {"press beside the box", [] { dllscriptpress(X1 + 0.5f, middle(3)); }, 1, 0},
      {"moved out, Enter does nothing", [] {
         dllscriptpointer(100.f, 10.f);
         key(KeyEnter);
         type("r");
       }, 1, 1},
      {"moved out, Up does nothing", [] {
         dllscriptpointer(100.f, 10.f);
         key(KeyUp);
         key(KeyEnter);
         key(KeyEsc);
       }, 1, 0},
      {"pointer then Enter", [] {
         dllscriptpointer(135.f, middle(3));
         key(KeyEnter);
       }, 1, 3},
      {"dry script", [] {}, 1, 0},
  };
  for (const Case& c : cases) {
    dllscriptreset();
    resetfeevent();
    c.script();
    EXPECT_EQ(three(c.first), c.want) << c.what;
  }
}

TEST_F(Menu, PointerRowsAreRoundedAtTheLineBorders) {
  struct Case {
    float y;
    int want;
  };
  // On a border the lower line wins; the top edge itself is outside every line.
  for (Case c : {Case{Y1 - 0.1f, 1}, Case{Y1 - 8.f, 2}, Case{Y1 - 8.1f, 2}, Case{Y0, 3}, Case{Y1, 0}}) {
    dllscriptreset();
    resetfeevent();
    dllscriptpointer(140.f, c.y);
    key(KeyEnter);
    key(KeyEsc);
    EXPECT_EQ(three(), c.want) << c.y;
  }
}

TEST_F(Menu, CanvasIsTheSameAfterwardsAndTheBoxWasDrawnOnIt) {
  fefillrectangle(100.f, 180.f, 20.f, 80.f, 4, 0, 0, colors.ColorRed);
  widgettest::Canvas before = widgettest::snap();
  widgettest::Canvas during;
  inside = [&] { during = widgettest::snap(); };
  dllscriptcall(callinside);
  type("d");
  EXPECT_EQ(three(), 3);
  EXPECT_TRUE(widgettest::snap().px == before.px);
  ASSERT_FALSE(during.px.empty());
  // The first line highlighted, the second on the grey face, a raised frame without outline.
  EXPECT_EQ(during.at(X0 + 0.5f, middle(1)), rgb(colors.ColorBlue));
  EXPECT_EQ(during.at(X0 + 0.5f, middle(2)), rgb(colors.ColorLightGray));
  EXPECT_GT(during.count(X0, X1, Y1 - 8.f, Y1, rgb(colors.ColorWhite)), 0);  // "Refine" in White
  EXPECT_GT(during.count(X0, X1, Y1 - 16.f, Y1 - 8.f, rgb(colors.ColorBlack)), 0);
  EXPECT_EQ(during.at(140.f, Y0 - 0.2f), rgb(colors.ColorGray));
  EXPECT_EQ(during.at(X1 + 0.2f, 50.f), rgb(colors.ColorGray));
  EXPECT_EQ(during.at(X0 - 0.2f, 50.f), rgb(colors.ColorWhite));
  EXPECT_EQ(during.at(140.f, Y1 + 0.2f), rgb(colors.ColorWhite));
  EXPECT_EQ(during.at(X0 - 0.4f, Y0), rgb(colors.ColorRed));  // nothing beyond the frame
}

TEST_F(Menu, FrameHasABlackOutlineOnlyOverADialog) {
  widgettest::Canvas during;
  inside = [&] { during = widgettest::snap(); };
  dllscriptcall(callinside);
  key(KeyEsc);
  three();
  EXPECT_EQ(during.at(X0 - 0.3f, Y1 + 0.3f), rgb(colors.ColorWhite));
  int id = dialog();
  dllscriptcall(callinside);
  key(KeyEsc);
  three();
  EXPECT_EQ(during.at(X0 - 0.3f, Y1 + 0.3f), rgb(colors.ColorBlack));
  fequestremove(id);
}

TEST_F(Menu, FlatMenuIsWhiteWithABlackOutline) {
  widgettest::Canvas during;
  inside = [&] { during = widgettest::snap(); };
  dllscriptcall(callinside);
  key(KeyEsc);
  EXPECT_EQ(femenu(-1.f, -1.f, Three, 1, 3, 1, 1, 8), 0);
  EXPECT_EQ(during.at(X0 + 0.5f, middle(2)), rgb(colors.ColorWhite));
  EXPECT_EQ(during.at(X0, middle(2)), rgb(colors.ColorBlack));
  EXPECT_EQ(during.at(X1, middle(3)), rgb(colors.ColorBlack));
}

TEST_F(Menu, WidthFollowsTheLongestItemAndTheFixedWidth) {
  // "Longer item text" is 16 characters of 2.1 units, plus 10 caret units of 0.2: 35.6 wide.
  std::vector<std::string> items = {"%a", "Longer item text"};
  dllscriptpress(140.f - 17.75f, 50.f - 4.f);  // at the left edge, second line
  EXPECT_EQ(femenu(-1.f, -1.f, items, 1, 2, 1, 0, 20), 2);
  dllscriptpress(140.f - 17.85f, 50.f - 4.f);
  EXPECT_EQ(femenu(-1.f, -1.f, items, 1, 2, 1, 0, 20), 0);
  dllscriptpress(60.f + 49.f, 10.f + 1.f);
  EXPECT_EQ(femenufixlength(60.f, 10.f, 50.f, items, 1, 2, 1, 0, 20), 2);
  dllscriptpress(60.f + 51.f, 10.f + 1.f);
  EXPECT_EQ(femenufixlength(60.f, 10.f, 50.f, items, 1, 2, 1, 0, 20), 0);
}

TEST_F(Menu, DisabledItemsAreWhiteGrayAndNeverCloseTheMenu) {
  std::vector<int> enabled = {1, 0, 1};
  widgettest::Canvas during;
  inside = [&] { during = widgettest::snap(); };
  dllscriptcall(callinside);
  key(KeyDown);
  key(KeyEnter);                        // on the disabled item: stays open
  type("f");                            // its hot key: stays open
  dllscriptpress(140.f, middle(2));     // a press on it: stays open
  dllscriptpointer(140.f, middle(3));
  key(KeyEnter);
  EXPECT_EQ(femenunew(-1.f, -1.f, Three, enabled, 1, 3, 1, 0, 8), 3);
  EXPECT_GT(during.count(X0, X1, Y1 - 16.f, Y1 - 8.f, rgb(colors.ColorWhiteGray)), 0);
  EXPECT_EQ(during.count(X0, X1, Y1 - 16.f, Y1 - 8.f, rgb(colors.ColorBlack)), 0);

  // The first item disabled: even a press on it goes on; a press outside always closes.
  enabled = {0, 1, 1};
  dllscriptpress(140.f, middle(1));
  key(KeyEnter);
  dllscriptpress(10.f, 10.f);
  EXPECT_EQ(femenunew(-1.f, -1.f, Three, enabled, 1, 3, 1, 0, 8), 0);
  EXPECT_EQ(dllscriptpending(), 0);
}

TEST_F(Menu, WithoutGraphicsTheHighlightedLineIsTakenAndADryScriptCancels) {
  struct Case {
    const char* what;
    bool graphics;
    int first;
    std::vector<int> enabled;  // empty: femenu
    int want;
    const char* log;  // the console line, "" none
  };
  const Case cases[] = {
      {"batch", false, 1, {}, 1, " Menu: Refine\n"},
      {"batch from 0", false, 0, {}, 0, " Menu: Refine\n"},
      {"batch, first enabled", false, 1, {1, 0, 1}, 1, " Menu: Refine\n"},
      {"batch, first disabled", false, 1, {0, 1, 1}, 0, " Menu: closed, no record chose a line\n"},
      {"dry script", true, 1, {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    baskeys.GraphicsOn = c.graphics;
    int got = c.enabled.empty() ? three(c.first)
                                : femenunew(-1.f, -1.f, Three, c.enabled, c.first, c.first + 2, 1, 0, 8);
    EXPECT_EQ(got, c.want);
    std::string out = console();
    if (*c.log) {
      EXPECT_EQ(out, c.log);
    } else {
      EXPECT_EQ(out.find("Menu"), std::string::npos) << out;
    }
  }
  baskeys.GraphicsOn = true;
}

// Opened with no line highlighted: without graphics it closes with no line chosen; with graphics Enter
// chooses nothing until the pointer highlights a line.
TEST_F(Menu, NoHighlightAtTheStart) {
  const std::vector<int> enabled = {1, 1, 1};
  baskeys.GraphicsOn = false;
  EXPECT_EQ(femenunewat(-1.f, -1.f, Three, enabled, 1, 3, 0, 0, 8), 0);
  EXPECT_EQ(console(), " Menu: closed, no record chose a line\n");
  baskeys.GraphicsOn = true;
  key(KeyEnter);  // on no line: the menu stays open
  dllscriptpointer(140.f, middle(3));
  key(KeyEnter);
  EXPECT_EQ(femenunewat(-1.f, -1.f, Three, enabled, 1, 3, 0, 0, 8), 3);
  key(KeyEnter);  // the dry script then closes it
  EXPECT_EQ(femenunewat(-1.f, -1.f, Three, enabled, 1, 3, 0, 0, 8), 0);
}

TEST_F(Menu, DialogContextTabCardAndEditFocusComeBack) {
  int id = dialog();
  fequestedwmake(id, 5.f, 1, 60.f, 1, " ", "L", 50.f, defsize.EdwYd, 0);
  int i = edw.EdwLastMade;
  fequeststringedwopen(i, "abc");
  int g = edw.EdwFr + i - 1;
  quest.QuestEdwFocus = 0;
  // A card in front, as the tab cards leave it.
  kart.KartActive = 1;
  kart.KartPages = 2;
  kart.KartNButt = 2;
  kart.KartId = 4;
  widgettest::Canvas before = widgettest::snap();
  int butmax = but.ButtonMax, edwmax = edw.EdwMax;
  struct Seen {
    int pages, nbutt, kartid, butmax, edwmax;
  } seen{};
  inside = [&] { seen = {kart.KartPages, kart.KartNButt, kart.KartId, but.ButtonMax, edw.EdwMax}; };
  dllscriptcall(callinside);
  // A press on the dialog's Esc button under the menu is no button press.
  dllscriptpress((but.ButtonXMin(quest.EscButton) + but.ButtonXMax(quest.EscButton)) / 2,
                 (but.ButtonYMin(quest.EscButton) + but.ButtonYMax(quest.EscButton)) / 2);
  EXPECT_EQ(femenu(5.f, 5.f, Three, 1, 3, 1, 0, 8), 0);
  EXPECT_EQ(seen.pages, 0);
  EXPECT_EQ(seen.nbutt, 0);
  EXPECT_EQ(seen.kartid, 0);
  EXPECT_EQ(seen.butmax, 0);
  EXPECT_EQ(seen.edwmax, 0);
  EXPECT_EQ(kart.KartPages, 2);
  EXPECT_EQ(kart.KartNButt, 2);
  EXPECT_EQ(kart.KartId, 4);
  EXPECT_EQ(but.ButtonMax, butmax);
  EXPECT_EQ(edw.EdwMax, edwmax);
  // The dialog's first open window takes the focus and gets its caret.
  EXPECT_EQ(quest.QuestEdwFocus, g);
  EXPECT_EQ(edwa.CaretEdw, g);
  EXPECT_FALSE(widgettest::snap().px == before.px);
  fequestremove(id);
}

TEST_F(Menu, CanvasOverAFocusedEditWindowIsTheSame) {
  int id = dialog();
  fequestedwmake(id, 5.f, 1, 60.f, 1, " ", "L", 50.f, defsize.EdwYd, 0);
  fequeststringedwopen(edw.EdwLastMade, "abc");
  key(KeyEsc);
  run(id);  // draws the caret of the focused window
  ASSERT_GT(quest.QuestEdwFocus, 0);
  widgettest::Canvas before = widgettest::snap();
  type("r");
  EXPECT_EQ(femenu(5.f, 5.f, Three, 1, 3, 1, 0, 8), 1);
  EXPECT_TRUE(widgettest::snap().px == before.px);
  fequestremove(id);
}

TEST_F(Menu, RepeatedHotKeyIsReportedWithTheDebugSwitch) {
  std::vector<std::string> items = {"%Apply", "%Back ", "%Again"};
  type("b");
  EXPECT_EQ(femenu(-1.f, -1.f, items, 1, 3, 1, 0, 6), 2);
  EXPECT_EQ(console().find("Nejednoznacna"), std::string::npos);
  baskeys.DebugTrace = true;
  type("b");
  EXPECT_EQ(femenu(-1.f, -1.f, items, 1, 3, 1, 0, 6), 2);
  baskeys.DebugTrace = false;
  std::string out = console();
  EXPECT_NE(out.find("Nejednoznacna rychla klavesa:"), std::string::npos) << out;
  EXPECT_NE(out.find("aba"), std::string::npos) << out;
  EXPECT_NE(out.find("1 and 3"), std::string::npos) << out;
}

TEST_F(Menu, LineWritersFillTheLineAndReturnTheHotKey) {
  std::string hot;
  fewrmenuitem(10.f, 30.f, 40.f, "E%xport", hot, colors.ColorBlack, colors.ColorBlue, 10);
  EXPECT_EQ(hot, "x");
  widgettest::Canvas c = widgettest::snap();
  EXPECT_EQ(c.at(10.f, 22.f), rgb(colors.ColorBlue));
  EXPECT_EQ(c.at(50.f, 30.f), rgb(colors.ColorBlue));
  EXPECT_NE(c.at(10.f, 21.8f), rgb(colors.ColorBlue));
  // The text starts 10 pixels in.
  EXPECT_EQ(c.count(10.f, 10.9f, 22.f, 30.f, rgb(colors.ColorBlack)), 0);
  EXPECT_GT(c.count(11.f, 50.f, 22.f, 30.f, rgb(colors.ColorBlack)), 0);
  fewrmenuitem(10.f, 60.f, 40.f, "Export", hot, colors.ColorBlack, colors.ColorBlue, 10);
  EXPECT_EQ(hot, " ");
  // Width 0 writes the text alone at (x, y), "%" signs included, and fills nothing.
  fefillrectangle(55.f, 75.f, 5.f, 15.f, 4, 0, 0, colors.ColorRed);
  fewrline(60.f, 10.f, 0.f, "%%%%", colors.ColorBlack, colors.ColorBlue, 4);
  c = widgettest::snap();
  EXPECT_GT(c.count(66.4f, 68.4f, 8.f, 12.f, rgb(colors.ColorBlack)), 0);
  EXPECT_EQ(c.count(55.f, 75.f, 5.f, 15.f, rgb(colors.ColorBlue)), 0);
  EXPECT_EQ(c.count(55.f, 59.8f, 5.f, 15.f, rgb(colors.ColorBlack)), 0);
}

}  // namespace
