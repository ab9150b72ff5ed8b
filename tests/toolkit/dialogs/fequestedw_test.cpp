/*
 * Exercises the edit windows of a dialog by direct calls, with no event loop running. A test makes
 * a dialog, makes a window on one of its lines, opens the window with a value and then steps,
 * validates or closes it, in that order, because opening fills what the later calls read. Results
 * come back partly through the query functions, which take the relative number w, and partly from
 * the shared blocks edw, updownc, quest and event, where the window goes by its absolute number
 * edw.EdwFr + w - 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/layout_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class DialogEdw : public DialogTest {
 protected:
  // Returns the relative number of the new window. The variant with arrows is half as wide, 30
  // instead of 60, and the final 0 leaves the check flag off.
  int window(int id, int k, bool arrows = false) {
    if (arrows) fequesteudmake(id, 5.f, k, 60.f, k, "%Value", "L", 30.f, defsize.EdwYd, 0);
    else fequestedwmake(id, 5.f, k, 60.f, k, "%Value", "L", 60.f, defsize.EdwYd, 0);
    return edw.EdwLastMade;
  }
  static std::string text(int i) { return std::string(usedpart(edwstringquest(i))); }
};

TEST_F(DialogEdw, NumberTextsOfTheOpenings) {
  int id = dialog();
  int w = window(id, 1);
  struct Case {
    float x;
    bool fract;
    const char* shown;
  } cases[] = {
      {0.f, false, "0"},       {12.5f, false, "12.5"},    {1.f / 3, true, "1/3"},  {-0.5f, true, "-1/2"},
      {0.123456f, true, "0.123456"}, {1.f / 3, false, "0.333333"}, {1234.5f, false, "1234.5"},
      {-0.00125f, false, "-0.00125"},
  };
  // With fract set, a value that is a simple fraction is shown as one, while 0.123456 stays
  // decimal. Without it 1/3 is cut to six decimals.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    fequestrealedwopen(w, c.x, false, c.fract);
    EXPECT_EQ(text(w), c.shown);
    // "0.333333" is further from 1/3 than this comparison allows, so the query has to return the
    // number that was opened, not one read back from the text.
    EXPECT_FLOAT_EQ(edwrealquest(1, w), c.x);
  }
  float xs[3] = {1.5f, -2.f, 0.25f};
  fequestrealaedwopen(w, xs, 3, false, false);
  EXPECT_EQ(text(w), "1.5 -2 0.25");
  EXPECT_EQ(edw.EdwMode(edw.EdwFr + w - 1), 3);
  float back[3] = {};
  fequestrealafromedw(w, back);
  EXPECT_FLOAT_EQ(back[1], -2.f);
  int ns[4] = {12, -3, 0, 40};
  fequestintaedwopen(w, ns, 4, false);
  EXPECT_EQ(text(w), "12 -3 0 40");
  int nb[4] = {};
  fequestintafromedw(w, nb);
  EXPECT_EQ(nb[3], 40);
  fequestintedwopen(w, 7, true);
  EXPECT_EQ(text(w), "");
  // An empty numeric opening shows no text, yet its value reads as 0.
  EXPECT_EQ(edwintquest(1, w), 0);
  // The general form: a text, "#nothing#", or the values of the kind.
  fequestedwopen(w, nullptr, "free text", nullptr, 0);
  EXPECT_EQ(text(w), "free text");
  // "#nothing#" wins over the two values passed along with it.
  fequestedwopen(w, nullptr, "#nothing#", xs, 2);
  EXPECT_EQ(text(w), "");
  // A blank text hands over to the values, and the negative count selects the integers: -2 takes
  // the first two of ns.
  fequestedwopen(w, ns, " ", nullptr, -2);
  EXPECT_EQ(text(w), "12 -3");
  EXPECT_EQ(edwstatequest(w), 1);
  EXPECT_EQ(edw.EdwHotKey(edw.EdwFr + w - 1), "v");
}

TEST_F(DialogEdw, IntegerFieldStepsOnItsGrid) {
  int id = dialog();
  int w = window(id, 1, true);
  struct Case {
    int from, dir, to;
  } cases[] = {{5, 1, 7}, {9, 1, 9}, {4, 1, 7}, {1, -1, 1}, {4, 0, 5}, {20, 0, 9}, {7, -1, 5}};
  // The grid is 1, 3, 5, 7, 9. An off-grid value is brought onto it and then moved: 4 goes to 5
  // and up to 7, with direction 0 it stops at 5, and 20 is held at the maximum 9.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.dir);
    fequestintedwopen(w, c.from, false);
    edw.EdwValue(1, edw.EdwFr + w - 1).n = c.from;  // off-grid values as typed
    fequesteudopen(w, 1, 9, 2, 0.f, 0.f, 0.f);
    // Stored again so that the step starts from c.from, whatever fequesteudopen left in the value.
    edw.EdwValue(1, edw.EdwFr + w - 1).n = c.from;
    fecheckeud(edw.EdwFr + w - 1, c.dir);
    EXPECT_EQ(edwintquest(1, w), c.to);
    EXPECT_EQ(text(w), std::to_string(c.to));
  }
  // The range 1 to 9 in steps of 2 gives (9 - 1) / 2 = 4 steps.
  EXPECT_EQ(edwintquest(5, w), 4);
}

TEST_F(DialogEdw, RealFieldWrapsBackAndClampsATypedValue) {
  int id = dialog();
  int w = window(id, 1, true);
  int g = edw.EdwFr + w - 1;
  fequestrealedwopen(w, 1.f, false, false);
  // The step is passed as -0.25 and kept as 0.25, so its sign does not turn the arrows round: down
  // still leads from 1 to 0.75.
  fequesteudopen(w, 0, 0, 0, 0.f, 1.f, -0.25f);
  EXPECT_FLOAT_EQ(edwrealquest(4, w), 0.25f);
  // Up at the maximum stays there.
  event.EventType = kEventUpDown;
  fecheckeud(g, 1);
  EXPECT_FLOAT_EQ(edwrealquest(1, w), 1.f);
  EXPECT_EQ(text(w), "1");
  fecheckeud(g, -1);
  EXPECT_FLOAT_EQ(edwrealquest(1, w), 0.75f);
  EXPECT_EQ(text(w), "0.75");
  // A typed value beyond a bound is taken as that bound; one within them as typed.
  struct Case {
    const char* typed;
    float value;
    const char* shown;
  } cases[] = {{"3.5", 1.f, "1"}, {"-2", 0.f, "0"}, {"0.3", 0.3f, "0.3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fequeststringedwopen(w, c.typed);
    // The window was opened as a string, so the mode is set to 1, one real number, before the
    // check reads the text.
    edw.EdwMode(g) = 1;
    event.EventType = kEventButton;
    int ich = -1;
    fecheckstringedw(g, ich);
    EXPECT_EQ(ich, 0);
    EXPECT_FLOAT_EQ(edwrealquest(1, w), c.value);
    EXPECT_EQ(text(w), c.shown);
  }
}

TEST_F(DialogEdw, ValidationResults) {
  int id = dialog();
  int w = window(id, 1);
  int g = edw.EdwFr + w - 1;
  // The mode is the number of reals expected, negative for integers and 0 for free text. Result 0
  // accepts, 1 refuses, and 2 accepts but stops at a check point because the check flag is set. A
  // blank text passes even in a number window.
  struct Case {
    int mode, check;
    const char* typed;
    int ich;
    const char* message;
  } cases[] = {
      {1, 0, "1.5x", 1, "illegal real number - try again"},
      {-1, 0, "4.5", 1, "illegal integer number - try again"},
      {2, 0, "1.5", 1, "the string doesn't contains all requested real numbers"},
      {2, 0, "1.5 2", 0, nullptr},
      {1, 1, "2", 2, nullptr},
      {0, 1, "any text", 2, nullptr},
      {1, 0, " ", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    fequeststringedwopen(w, c.typed);
    edw.EdwMode(g) = c.mode;
    edw.EdwCheck(g) = c.check;
    event.EventType = kEventButton;
    event.CheckType = kCheckEnded;
    int ich = -1;
    fecheckstringedw(g, ich);
    EXPECT_EQ(ich, c.ich);
    // console() has to hand over just what was written since the last call: the accepted cases
    // expect nothing although earlier ones printed messages.
    std::string out = console();
    if (c.message) EXPECT_NE(out.find(c.message), std::string::npos) << out;
    else EXPECT_EQ(out, "");
    // A refusal replaces the pending button event by one for this window, so the button is not
    // acted on while the text is wrong.
    if (c.ich == 1) {
      EXPECT_EQ(event.EventType, kEventEditWindow);
      EXPECT_EQ(event.EventNumberAbs, g);
    }
    if (c.ich == 2) {
      // The check point carries the relative number w, while the refusal event above carries the
      // absolute number g.
      EXPECT_EQ(event.CheckType, kEventEditWindow);
      EXPECT_EQ(event.CheckNumber, w);
    }
  }
  // A pointer event never makes the check point.
  fequeststringedwopen(w, "2");
  edw.EdwMode(g) = 1;
  event.EventType = kEventPointer;
  int ich = -1;
  fecheckstringedw(g, ich);
  EXPECT_EQ(ich, 0);
}

TEST_F(DialogEdw, ArrowsOfANumberField) {
  int id = dialog();
  int w = window(id, 1, true);
  int g = edw.EdwFr + w - 1;
  int up = edw.EdwUp(g), down = edw.EdwDown(g);
  ASSERT_GT(up, 0);
  ASSERT_GT(down, 0);
  float h = defsize.EdwYd, p = worksp.PixelWidth;
  // The two arrows are stacked beside the box, each as high as half the field less three pixels,
  // rounded to the pixel grid.
  float a = feypixround(0.5f * h - 3 * p);
  EXPECT_NEAR(updownc.UpDownXMin(up), edw.EdwXMax(g) + 5 * p, 1e-3f);
  EXPECT_NEAR(updownc.UpDownYMin(down), edw.EdwYMin(g), 1e-3f);
  EXPECT_NEAR(updownc.UpDownYMin(up), edw.EdwYMin(g) + a + 5 * p, 1e-3f);
  EXPECT_NEAR(updownc.UpDownYMax(up) - updownc.UpDownYMin(up), a, 1e-3f);
  EXPECT_GT(updownc.UpDownState(up), 0);
  EXPECT_LT(updownc.UpDownState(down), 0);
  EXPECT_EQ(updownc.UpDownEdw(up), g);
  EXPECT_EQ(updownc.UpDownEdw(down), g);
  // The down arrow is made after the up arrow, so it ends both the overall range and the range of
  // this dialog.
  EXPECT_EQ(updownc.UpDownMax, down);
  EXPECT_EQ(quest.QuestUpDownTo(id), down);
}

TEST_F(DialogEdw, ClosingTheFocusedWindowPassesTheFocus) {
  int id = dialog();
  int w1 = window(id, 1), w2 = window(id, 2);
  fequeststringedwopen(w1, "a");
  fequeststringedwopen(w2, "b");
  int g1 = edw.EdwFr + w1 - 1, g2 = edw.EdwFr + w2 - 1;
  quest.QuestEdwFocus = g2;
  fequestedwclose(w2);
  EXPECT_EQ(edwstatequest(w2), 4);
  EXPECT_EQ(quest.QuestEdwFocus, g1);
  EXPECT_EQ(edwa.EdwActive, g1);
  EXPECT_EQ(edw.EdwHotKey(g2), " ");
  // The label is erased once: a second close leaves what is drawn there.
  float lx = quest.QuestXMin(id) + edwlabelxquest(w2) + 1.f, ly = quest.QuestYMin(id) + edwlabelyquest(w2);
  EXPECT_EQ(toolkittest::at(lx, ly), toolkittest::rgb(colors.ColorLightGray));
  // A black patch marks the erased label. Neither the second close nor the close of number 0 may
  // paint over it.
  fefillrectangle(lx - 0.5f, lx + 0.5f, ly - 0.5f, ly + 0.5f, 4, 0, 0, colors.ColorBlack);
  fequestedwclose(w2);
  fequestedwclose(0);
  EXPECT_EQ(toolkittest::at(lx, ly), toolkittest::rgb(colors.ColorBlack));
}

TEST_F(DialogEdw, ParameterWindowAndKeyPairs) {
  int id = dialog();
  int e1, c1, e2, c2;
  femakeparedwcrw(id, 5.f, 40.f, 1, "x", 0.25f, true, false, e1, c1);
  femakeparedwcrw(id, 5.f, 40.f, 2, "y", 0.5f, false, true, e2, c2);
  EXPECT_EQ(e2, e1 + 1);
  EXPECT_EQ(c2, c1 + 1);
  EXPECT_EQ(text(e2), "1/2");
  EXPECT_NEAR(crwxminquest(c1) - edwxminquest(e1), 37.f, 1e-3f);
  // With the second pair closed, the update has to skip it, so the markers 9 and 7 stay in x[1]
  // and keys[1].
  fequestedwclose(e2);
  float x[2] = {9.f, 9.f};
  int keys[2] = {7, 7};
  // The pairs are reached by counting up from e1 and c1, which is why their numbers had to be
  // consecutive above.
  feupdateparamandkeys(e1, c1, x, keys, 2);
  EXPECT_FLOAT_EQ(x[0], 0.25f);
  EXPECT_EQ(keys[0], 1);
  EXPECT_FLOAT_EQ(x[1], 9.f);
  EXPECT_EQ(keys[1], 7);
  feopenparedwcrw(id, e2, c2, "%z", 2.f, true, false);
  feupdateparamandkeys(e1, c1, x, keys, 2);
  EXPECT_FLOAT_EQ(x[1], 2.f);
  EXPECT_EQ(keys[1], 1);
  EXPECT_EQ(edw.EdwHotKey(edw.EdwFr + e2 - 1), "z");
}

}  // namespace

// The layout measure used on the dialogs of the menus: it finds a label running into a box, a
// label past the dialog's left edge and a box past its right edge, and passes a sound layout.
TEST_F(DialogEdw, LayoutMeasureFindsCutLabelsAndBoxesOutside) {
  struct Case {
    float xl, xe, w;
    const char* just;
    std::size_t faults;
  } cases[] = {
      {55.f, 60.f, 60.f, "R", 0},    // ends left of its box
      {50.f, 60.f, 60.f, "L", 1},    // runs into its box
      {5.f, 60.f, 60.f, "R", 1},     // begins left of the dialog
      {55.f, 60.f, 160.f, "R", 1},   // the box runs past the right edge
  };
  // "L" starts the label at xl and "R" ends it there. The box reaches from xe to xe + w, so in the
  // last case it ends at 60 + 160 = 220.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.xl) + c.just + std::to_string(c.w));
    int id = dialog();
    fequestedwmake(id, c.xl, 1, c.xe, 1, "%Value", c.just, c.w, defsize.EdwYd, 0);
    fequeststringedwopen(edw.EdwLastMade, "1");
    const auto faults = layouttest::layoutfaults(id);
    EXPECT_EQ(faults.size(), c.faults) << (faults.empty() ? "" : faults[0]);
    fequestremove(id);
  }
}
