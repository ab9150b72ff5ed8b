// Tab cards: tab layout, page switching by picture swap, suspension under a dialog, the check
// point of a page left, destruction and the cards that cannot be built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/window/fetestin.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/inic.h"
#include "platform/blocks/kart.h"
#include "platform/blocks/tmpfiles.h"
#include "platform/blocks/units.h"
#include "platform/blocks/w95.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

using namespace vorn;
using namespace dialogtest;

namespace {

int usedbitmaps() {
  int n = 0;
  for (int k = 2; k <= 20; ++k) n += usedpart(w95.BitmapName(k)).empty() ? 0 : 1;
  return n;
}

int registeredfiles() {
  int n = 0;
  for (int k = 1; k <= MaxTmpFiles; ++k) n += usedpart(tmpfiles.TmpFileName(k)).empty() ? 0 : 1;
  return n;
}

void presstab(int k) { press(kart.KartTabXMin(k), kart.KartTabXMax(k), kart.KartTabYMin(k), kart.KartTabYMax(k)); }

// Pictures of the canvas taken while the loop runs.
std::vector<widgettest::Canvas> shots;
void shoot() { shots.push_back(widgettest::snap()); }

// What the hit test finds on the centre of tab 2 while a script call runs.
int tabhit = -1;
void hittab() {
  event.XPos = (kart.KartTabXMin(2) + kart.KartTabXMax(2)) / 2;
  event.YPos = (kart.KartTabYMin(2) + kart.KartTabYMax(2)) / 2;
  fetestin();
  tabhit = event.EventType;
}

std::vector<int> leftpages;
void pageleft(int old) { leftpages.push_back(old); }

class TabCard : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    shots.clear();
    leftpages.clear();
    units.ErrFlag = 0;
  }
  void TearDown() override {
    units.ErrFlag = 0;
    DialogTest::TearDown();
  }
  // A card 200 wide with one page per title, page 1 in front.
  void card(const std::vector<std::string>& titles, float width = 200.f) {
    fecreatekart(-1.f, -1.f, width, 3, "Options");
    for (const std::string& t : titles) fecreatelistek(t, 0);
    fecompletekart(1);
  }
  // A text window on LINE of the page being built; its global index.
  static int window(int line) {
    fequestedwmake(kart.KartLastId, 5.f, line, 40.f, line, "Value", "L", 60.f, defsize.EdwYd, 0);
    fequeststringedwopen(edw.EdwLastMade, " ");
    return edw.EdwMax;
  }
};

TEST_F(TabCard, TabsAreProportionalToTheirTitlesAndEndAtThePageAreaEdge) {
  // One pixel is 0.1 unit and a character 2.1 units wide. Page area 200 - 2 x 5 = 190 units.
  // Widths by hand: w = 2 + 2.1 n rounded, scaled by 190 / sum and rounded again, then the
  // leftover 190.1 - sum (whole pixels) added to the narrowest or taken from the widest.
  struct Case {
    std::vector<int> lengths;
    std::vector<float> widths;
  };
  const Case cases[] = {
      // 8.3, 23, 54.5 -> 18.4, 50.9, 120.7 (sum 190.0): one pixel more for the narrowest.
      {{3, 10, 25}, {18.5f, 50.9f, 120.7f}},
      // 190 -> 190: one tab as wide as the page area.
      {{1}, {190.1f}},
      // 4.1, 6.2, 37.7 -> 16.2, 24.5, 149.2 (sum 189.9): two pixels more for the narrowest.
      {{1, 2, 17}, {16.4f, 24.5f, 149.2f}},
      // sum 190.2: one pixel off the widest.
      {{1, 2, 3, 11, 12, 21}, {6.7f, 10.1f, 13.5f, 40.8f, 44.2f, 74.8f}},
  };
  const int slots = usedbitmaps();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengths.size());
    std::vector<std::string> titles;
    for (int n : c.lengths) titles.push_back(std::string(static_cast<std::size_t>(n), 'T'));
    card(titles);
    ASSERT_EQ(kart.KartPages, static_cast<int>(titles.size()));
    int first = kart.KartFirstId;
    float x = quest.QuestXMin(first);
    EXPECT_NEAR(x, kart.KartXMin + 5.f, 0.01f);
    for (std::size_t k = 1; k <= c.widths.size(); ++k) {
      int i = static_cast<int>(k);
      EXPECT_NEAR(kart.KartTabWidth(i), c.widths[k - 1], 0.01f) << k;
      EXPECT_NEAR(kart.KartTabXMin(i), x, 0.01f) << k;
      x += c.widths[k - 1];
      EXPECT_NEAR(kart.KartTabXMax(i), x - 0.1f, 0.01f) << k;
      EXPECT_EQ(usedpart(kart.KartTitle(i)), titles[k - 1]);  // every title fits
    }
    EXPECT_NEAR(kart.KartTabXMax(kart.KartPages), quest.QuestXMax(first), 0.01f);
    // The tab row stands three pixels above the page area, under the title line.
    EXPECT_NEAR(kart.KartTabYMin(1), quest.QuestYMax(first) + 0.3f, 0.01f);
    EXPECT_NEAR(kart.KartTabYMax(1) - kart.KartTabYMin(1), 10.f, 0.01f);
    EXPECT_NEAR(kart.KartYMax - kart.KartTabYMax(1), 12.f - 0.3f, 0.01f);
    fedestroykart();
    EXPECT_EQ(usedbitmaps(), slots);  // no picture outlives the card
  }
}

TEST_F(TabCard, FrameAndPagesShareTheCardGeometryWithEitherStart) {
  using Start = void (*)(float, float, float, int, std::string_view);
  for (Start start : {&fecreatekart, &fecreatekartuzky}) {
    start(30.f, 4.f, 150.f, 3, "Options");
    fecreatelistek("One", 0);
    fecreatelistek("Two", 0);
    int frame = kart.KartFirstId - 1;
    EXPECT_EQ(frame, 1);
    EXPECT_NEAR(kart.KartXMax - kart.KartXMin, 150.f, 0.01f);
    EXPECT_NEAR(kart.KartYMax - kart.KartYMin, kart.KartButtYd + 12.f + 10.f + 33.f, 0.01f);
    EXPECT_EQ(kart.KartButt(1), quest.QuestEscOf(frame));
    EXPECT_EQ(kart.KartButt(2), quest.QuestOkOf(frame));
    for (int s = kart.KartFirstId; s <= kart.KartLastId; ++s) {
      EXPECT_NEAR(quest.QuestXMin(s), 35.f, 0.01f);
      EXPECT_NEAR(quest.QuestXMax(s), 175.f, 0.01f);
      EXPECT_NEAR(quest.QuestYMin(s), 4.f + kart.KartButtYd, 0.01f);
      EXPECT_NEAR(quest.QuestYMax(s) - quest.QuestYMin(s), 33.f, 0.01f);
      // The pages share the card's buttons and make none of their own.
      EXPECT_EQ(quest.QuestEscOf(s), kart.KartEsc);
      EXPECT_EQ(quest.QuestOkOf(s), kart.KartOk);
      EXPECT_EQ(quest.QuestButtonTo(s), quest.QuestButtonFr(s) - 1);
    }
    fecompletekart(2);
    EXPECT_EQ(kart.KartPage, 2);
    EXPECT_EQ(kart.KartId, kart.KartFirstId + 1);
    EXPECT_EQ(quest.QuestActive, kart.KartId);
    fedestroykart();
    EXPECT_EQ(quest.QuestLast, 0);
  }
}

TEST_F(TabCard, ATitleLongerThanItsTabIsCutWithTwoDots) {
  // Page area 70: titles of 54.5 and 27.2 units scale to tabs of 46.7 and 23.3 (+ 0.1), which
  // hold nint(42.7 / 2.1) = 20 and nint(19.4 / 2.1) = 9 characters.
  card({"ABCDEFGHIJKLMNOPQRSTUVWXY", "abcdefghijkl"}, 80.f);
  EXPECT_EQ(usedpart(kart.KartTitle(1)), "ABCDEFGHIJKLMNOPQR..");
  EXPECT_EQ(usedpart(kart.KartTitle(2)), "abcdefg..");
  fedestroykart();
}

TEST_F(TabCard, APageLeftAndShownAgainLooksAsItWasLeft) {
  widgettest::Canvas before = widgettest::snap();
  int slots = usedbitmaps(), files = registeredfiles();
  fecreatekart(-1.f, -1.f, 200.f, 3, "Options");
  fecreatelistek("First", 0);
  int one = window(1);
  fecreatelistek("Second", 0);
  fequestlabelmake(kart.KartLastId, 5.f, 1, "Other page", "L");
  int two = window(3);
  fecompletekart(1);

  type("abc");
  dllscriptcall(shoot);  // 0: page 1 typed into
  presstab(2);
  dllscriptcall(shoot);  // 1: page 2 drawn for the first time
  type("xy");
  dllscriptcall(shoot);  // 2: page 2 typed into
  presstab(1);
  dllscriptcall(shoot);  // 3: page 1 again
  presstab(1);           // the tab in front: nothing
  dllscriptcall(shoot);  // 4
  presstab(2);
  dllscriptcall(shoot);  // 5: page 2 again
  key(KeyEsc);
  int ich = -1;
  fequestevent(kart.KartId, 0, ich);
  EXPECT_EQ(ich, 1);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(usedpart(edw.EdwText(one)), "abc");
  EXPECT_EQ(usedpart(edw.EdwText(two)), "xy");
  EXPECT_NE(shots[1].px, shots[0].px);
  EXPECT_EQ(shots[3].px, shots[0].px);
  EXPECT_EQ(shots[4].px, shots[3].px);
  EXPECT_EQ(shots[5].px, shots[2].px);
  EXPECT_EQ(kart.KartPage, 2);

  fedestroykart();
  EXPECT_EQ(widgettest::snap().px, before.px);
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(kart.KartActive, 0);
  EXPECT_EQ(kart.KartPages, 0);
  // No picture of the card is left in a slot or a file.
  EXPECT_EQ(usedbitmaps(), slots);
  EXPECT_EQ(registeredfiles(), files);
}

TEST_F(TabCard, ADialogOverTheCardHidesItsTabsAndButtonsUntilRemoved) {
  card({"One", "Two"});
  int page = kart.KartId;
  int ok = kart.KartOk;
  auto hitat = [](float x, float y) {
    event.XPos = x;
    event.YPos = y;
    fetestin();
    return std::vector<int>{event.EventType, event.EventNumberAbs};
  };
  float tx = (kart.KartTabXMin(2) + kart.KartTabXMax(2)) / 2, ty = (kart.KartTabYMin(2) + kart.KartTabYMax(2)) / 2;
  float bx = (but.ButtonXMin(ok) + but.ButtonXMax(ok)) / 2, by = (but.ButtonYMin(ok) + but.ButtonYMax(ok)) / 2;
  EXPECT_EQ(hitat(tx, ty), (std::vector<int>{kEventTabPage, 2}));
  EXPECT_EQ(hitat(bx, by), (std::vector<int>{kEventButton, ok}));

  int id = nextquestid();
  fequestcreate(id, 0.5f, 0.5f, 30.f, 0, 1, " ", 0, colors.ColorLightGray, 0, -1);
  EXPECT_EQ(quest.QuestKartOf(id), page);
  EXPECT_EQ(kart.KartId, 0);
  EXPECT_EQ(kart.KartActive, 0);
  EXPECT_EQ(hitat(tx, ty)[0], 0);
  EXPECT_EQ(hitat(bx, by)[0], 0);

  fequestremove(id);
  EXPECT_EQ(kart.KartId, page);
  EXPECT_EQ(kart.KartActive, 1);
  EXPECT_EQ(quest.QuestActive, page);
  EXPECT_EQ(hitat(tx, ty), (std::vector<int>{kEventTabPage, 2}));
  EXPECT_EQ(hitat(bx, by), (std::vector<int>{kEventButton, ok}));
  fedestroykart();
}

TEST_F(TabCard, AMenuOverTheCardHidesItsTabsUntilItCloses) {
  card({"One", "Two"});
  int page = kart.KartId;
  tabhit = -1;
  dllscriptcall(hittab);
  presstab(2);  // outside the menu: it closes with nothing chosen
  EXPECT_EQ(femenu(5.f, 5.f, {"%Alpha", "%Beta"}, 0, 1, 1, 0, 8), -1);
  EXPECT_EQ(tabhit, kEventNone);
  EXPECT_EQ(kart.KartPage, 1);
  EXPECT_EQ(kart.KartId, page);
  EXPECT_EQ(kart.KartActive, 1);
  hittab();
  EXPECT_EQ(tabhit, kEventTabPage);
  fedestroykart();
}

TEST_F(TabCard, APageWithACheckFlagReportsItIsLeftBeforeTheSwitch) {
  fecreatekart(-1.f, -1.f, 200.f, 3, "Options");
  fecreatelistek("Checked", 1);
  int checked = kart.KartLastId;
  fecreatelistek("Plain", 0);
  fecompletekart(1);
  presstab(2);
  key(KeyEsc);
  int ich = -1;
  fequesteventwithkartupdate(kart.KartId, 0, ich, pageleft);
  EXPECT_EQ(event.CheckType, kEventTabPage);
  EXPECT_EQ(event.CheckNumber, checked - 1);
  EXPECT_EQ(kart.KartPage, 1);
  EXPECT_TRUE(leftpages.empty());
  // The event is still pending: resuming makes the switch.
  fequesteventwithkartupdate(kart.KartId, 1, ich, pageleft);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(kart.KartPage, 2);
  EXPECT_EQ(leftpages, std::vector<int>{checked});
  EXPECT_EQ(quest.QuestCheck(checked), 1);
  fedestroykart();
}

TEST_F(TabCard, WithoutGraphicsACardEndsWithOkAndKeepsItsPages) {
  baskeys.GraphicsOn = false;
  fecreatekart(-1.f, -1.f, 200.f, 3, "Options");
  fecreatelistek("First", 0);
  int one = window(1);
  fequeststringedwopen(edw.EdwLastMade, "abc");
  fecreatelistek("Second", 0);
  int two = window(1);
  fequeststringedwopen(edw.EdwLastMade, "xy");
  fecompletekart(1);
  int ich = -1;
  fequestevent(kart.KartId, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_EQ(kart.KartPage, 1);
  EXPECT_EQ(usedpart(edw.EdwText(one)), "abc");
  EXPECT_EQ(usedpart(edw.EdwText(two)), "xy");
  // The pages are named by the card's title.
  std::string out = console();
  EXPECT_EQ(out, " Options: Ok\n");
  baskeys.GraphicsOn = true;
}

TEST_F(TabCard, ACardWithoutSlotsLeavesNothingBuiltAndSetsErrFlag) {
  struct Case {
    int taken;  // dialogs open before the card
    int pages;
    const char* message;
  };
  const Case cases[] = {{9, 0, "FeCreateKart: Neni volne id pro prvni listek"},
                        {7, 3, "FeCreateListek: presazeno mxquest"}};
  for (bool graphics : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      if (!graphics) {
        fegrquit();
        baskeys.GraphicsOn = false;
      }
      widgettest::Canvas before = widgettest::snap();
      int slots = usedbitmaps();
      for (int id = 1; id <= c.taken; ++id)
        fequestcreate(id, 1.f + id, 1.f, 80.f, 0, 1, " ", 0, colors.ColorLightGray, 0, 0);
      int buttons = but.ButtonMax;
      key(KeyEnter);  // closes the message box
      fecreatekart(-1.f, -1.f, 200.f, 3, "Options");
      for (int k = 1; k <= c.pages; ++k) fecreatelistek("Page", 0);
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_EQ(kart.KartActive, 0);
      EXPECT_EQ(kart.KartPages, 0);
      EXPECT_EQ(kart.KartNButt, 0);
      EXPECT_EQ(quest.QuestLast, c.taken);
      EXPECT_EQ(quest.QuestActive, c.taken);
      EXPECT_EQ(but.ButtonMax, buttons);
      for (int id = c.taken + 1; id <= MaxQuest; ++id) EXPECT_EQ(quest.QuestOpened(id), 0) << id;
      if (!graphics) { EXPECT_NE(console().find(" " + std::string(c.message)), std::string::npos); }
      // Whatever the caller does next builds nothing.
      fecreatelistek("Late", 0);
      fecompletekart(1);
      fedestroykart();
      EXPECT_EQ(quest.QuestLast, c.taken);
      for (int id = c.taken; id >= 1; --id) fequestremove(id);
      if (graphics) {
        EXPECT_EQ(widgettest::snap().px, before.px);
        EXPECT_EQ(usedbitmaps(), slots);
      }
      units.ErrFlag = 0;
      dllscriptreset();
    }
  }
}

}  // namespace
