/*
 * Checks that buttons, labels, engraved lines and check boxes land on the right spot of a dialog,
 * and that closing or removing them restores what was drawn before. The tests open a dialog, call
 * a maker and then read the shared tables or count coloured pixels in a snapshot of the canvas. A
 * maker's result is found through the LastMade counter, a number within the dialog; adding the Fr
 * field and subtracting 1 gives the row in the shared table.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/draw/fetwopixlinehoriz.h"

using namespace vorn;
using namespace dialogtest;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class Items : public DialogTest {};

TEST_F(Items, ButtonsSitOnTheirLines) {
  int id = dialog();
  fequestbuttonmake(id, 10.f, 2, 30.f, 7.f, "%Go");
  int b = but.ButtonLastMade;
  EXPECT_EQ(b, 3);  // after the standard Esc and Ok
  EXPECT_EQ(quest.QuestButtonTo(id), but.ButtonFr + b - 1);
  // The line's height is the middle of the button, so the lower edge lies half of the height 7
  // below it, hence 3.5.
  EXPECT_NEAR(buttonyminquest(b), quest.QuestYMin(id) + questyposition(id, 2) - 3.5f, 1e-3f);
  EXPECT_NEAR(buttonxminquest(b), quest.QuestXMin(id) + 10.f, 1e-3f);
  EXPECT_EQ(buttonstatequest(b), 4);
  // The absolute form takes the lower edge itself, so 12 is added to the dialog's lower edge with
  // no half height taken off.
  fequestabsbuttonmake(id, 50.f, 12.f, 30.f, 7.f, "Abs");
  EXPECT_NEAR(buttonyminquest(but.ButtonLastMade), quest.QuestYMin(id) + 12.f, 1e-3f);
  // A closed button takes a new label without drawing; an open one is drawn with it.
  widgettest::Canvas before = widgettest::snap();
  fequestbuttonlabelchange(b, "%Stop");
  EXPECT_TRUE(widgettest::snap().px == before.px);
  // While the button is closed its hot key stays blank in spite of the % in the label; the same
  // call on the open button below sets "h", in lower case.
  EXPECT_EQ(but.ButtonHotKey(but.ButtonFr + b - 1), " ");
  fequestbuttonopen(b, 2);
  fequestbuttonlabelchange(b, "%Halt");
  EXPECT_EQ(buttonstatequest(b), 2);
  EXPECT_EQ(but.ButtonHotKey(but.ButtonFr + b - 1), "h");
  // Number 0 stands for no button and must leave b alone. Closing b brings back state 4 but keeps
  // the hot key in the table, unlike a check box, whose close blanks it.
  fequestbuttonclose(0);
  fequestbuttonclose(b);
  EXPECT_EQ(buttonstatequest(b), 4);
  EXPECT_EQ(but.ButtonHotKey(but.ButtonFr + b - 1), "h");
}

TEST_F(Items, LabelsAreErasedByTheSameArguments) {
  int id = dialog();
  float x0 = quest.QuestXMin(id), y0 = quest.QuestYMin(id);
  float y = y0 + questyposition(id, 2);
  widgettest::Canvas c0 = widgettest::snap();
  // Background pixels before any label; the same count after the removal proves that the whole
  // text was erased.
  int face = c0.count(x0 + 10.f, x0 + 60.f, y - 2.f, y + 2.f, widgettest::LightGray);
  fequestlabelmake(id, 10.f, 2, "Rounding procedure:", "L");
  EXPECT_GT(widgettest::snap().count(x0 + 10.f, x0 + 60.f, y - 2.f, y + 2.f, widgettest::Black), 30);
  fequestlabelremove(id, 10.f, 2, "Rounding procedure:", "L");
  EXPECT_EQ(widgettest::snap().count(x0 + 10.f, x0 + 60.f, y - 2.f, y + 2.f, widgettest::LightGray), face);
  // A shorter text erases only its own rectangle.
  fequestlabelmake(id, 10.f, 2, "Rounding procedure:", "L");
  // Both texts start at the same left edge, so the short one clears x 10 to 25 while the tail
  // beyond 30 must survive.
  fequestlabelremove(id, 10.f, 2, "Rounding", "L");
  EXPECT_GT(widgettest::snap().count(x0 + 30.f, x0 + 60.f, y - 2.f, y + 2.f, widgettest::Black), 10);
  EXPECT_EQ(widgettest::snap().count(x0 + 10.f, x0 + 25.f, y - 2.f, y + 2.f, widgettest::Black), 0);
  // The absolute form.
  fequestabslabelmake(id, 100.f, 30.f, "abs", "C");
  EXPECT_GT(widgettest::snap().count(x0 + 95.f, x0 + 105.f, y0 + 28.f, y0 + 32.f, widgettest::Black), 5);
  fequestabslabelremove(id, 100.f, 30.f, "abs", "C");
  EXPECT_EQ(widgettest::snap().count(x0 + 95.f, x0 + 105.f, y0 + 28.f, y0 + 32.f, widgettest::Black), 0);
}

TEST_F(Items, EngravedLines) {
  int id = dialog();
  float x0 = quest.QuestXMin(id), x1 = quest.QuestXMax(id), y0 = quest.QuestYMin(id);
  float p = worksp.PixelHeight;
  struct Case {
    const char* name;
    void (*make)(int);
    void (*remove)(int);
    float y;  // relative to the dialog
  } cases[] = {
      {"line", [](int i) { fequestlinemake(i, 2); }, [](int i) { fequestlineremove(i, 2); }, 0.f},
      {"abs", [](int i) { fequestabslinemake(i, 17.f); }, [](int i) { fequestabslineremove(i, 17.f); }, 17.f},
      {"pix", [](int i) { fequestpixlinemake(i, 3, 1.5f); }, [](int i) { fequestpixlineremove(i, 3, 1.5f); }, 0.f},
      {"abspix", [](int i) { fequestabspixlinemake(i, 20.f, -2.f); },
       [](int i) { fequestabspixlineremove(i, 20.f, -2.f); }, 18.f},
  };
  // Line-based cases get their height from the dialog's line positions; the absolute ones are
  // plain sums, as 20 - 2 = 18 for the last.
  cases[0].y = questyposition(id, 2);
  cases[2].y = questyposition(id, 3) + 1.5f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float y = y0 + c.y;
    c.make(id);
    widgettest::Canvas s = widgettest::snap();
    // The engraving is a gray row with a white row one pixel below it. It begins 5 units inside
    // the dialog's edge, so the point at 4 units still shows the face, as does the pixel above.
    EXPECT_EQ(s.at(x0 + 5.f, y), widgettest::Gray);
    EXPECT_EQ(s.at(x1 - 5.f, y), widgettest::Gray);
    EXPECT_EQ(s.at(x0 + 100.f, y - p), widgettest::White);
    EXPECT_EQ(s.at(x0 + 4.f, y), widgettest::LightGray);
    EXPECT_EQ(s.at(x0 + 100.f, y + p), widgettest::LightGray);
    c.remove(id);
    s = widgettest::snap();
    EXPECT_EQ(s.at(x0 + 100.f, y), widgettest::LightGray);
    EXPECT_EQ(s.at(x0 + 100.f, y - p), widgettest::LightGray);
  }
  // The bare drawing routine follows the same layout: the first colour at the given height, the
  // second one pixel lower.
  fetwopixlinehoriz(10.f, 20.f, 5.f, colors.ColorRed, colors.ColorBlue);
  EXPECT_EQ(at(15.f, 5.f), rgb(colors.ColorRed));
  EXPECT_EQ(at(15.f, 5.f - p), rgb(colors.ColorBlue));
}

TEST_F(Items, BoxesLabelsAndSymbols) {
  int id = dialog();
  fequestcrwmake(id, 15.f, 1, 5.f, 1, "%Keep", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  int b1 = cross.CrwLastMade;
  fequestcrwmake(id, 15.f, 2, 5.f, 2, "##x", "L", defsize.CrwXd, defsize.CrwYd, 0, 2);
  int b2 = cross.CrwLastMade;
  int g1 = cross.CrwFr + b1 - 1, g2 = cross.CrwFr + b2 - 1;
  EXPECT_EQ(cross.CrwType(g1), 1);
  EXPECT_EQ(cross.CrwType(g2), 2);
  EXPECT_NEAR(crwyminquest(b1), quest.QuestYMin(id) + questyposition(id, 1) - defsize.CheckYd / 2, 0.051f);
  EXPECT_EQ(crwstatequest(b1), 4);
  fequestcrwopen(b1, true);
  fequestcrwopen(b2, false);
  // The letter after % becomes the hot key in lower case, while "##x" gives none.
  EXPECT_EQ(cross.CrwHotKey(g1), "k");
  EXPECT_EQ(cross.CrwHotKey(g2), " ");
  EXPECT_TRUE(crwlogicquest(b1));
  EXPECT_EQ(crwstatequest(b2), 1);
  float x0 = quest.QuestXMin(id), y = quest.QuestYMin(id) + questyposition(id, 1);
  EXPECT_GT(widgettest::snap().count(x0 + 15.f, x0 + 30.f, y - 2.f, y + 2.f, widgettest::Black), 10);
  // Closing erases the label once; a second close leaves what is drawn there since.
  fequestcrwclose(b1);
  EXPECT_EQ(widgettest::snap().count(x0 + 15.f, x0 + 30.f, y - 2.f, y + 2.f, widgettest::Black), 0);
  EXPECT_EQ(cross.CrwHotKey(g1), " ");
  // The same text is drawn by hand where the box's label was, so a second erasure by the repeated
  // close would show up as missing black pixels.
  fequestlabelmake(id, 15.f, 1, "Keep", "L");
  fequestcrwclose(b1);
  fequestcrwclose(0);
  EXPECT_GT(widgettest::snap().count(x0 + 15.f, x0 + 30.f, y - 2.f, y + 2.f, widgettest::Black), 10);
  fequestlabelremove(id, 15.f, 1, "Keep", "L");
  // A new label is drawn with its hot key; a blank one only clears the hot key.
  fequestcrwopen(b1, false);
  fequestcrwlabelchange(id, b1, "%Drop");
  EXPECT_EQ(cross.CrwHotKey(g1), "d");
  fequestcrwlabelchange(id, b1, " ");
  EXPECT_EQ(cross.CrwHotKey(g1), " ");
  EXPECT_EQ(widgettest::snap().count(x0 + 15.f, x0 + 30.f, y - 2.f, y + 2.f, widgettest::Black), 0);
}

}  // namespace
