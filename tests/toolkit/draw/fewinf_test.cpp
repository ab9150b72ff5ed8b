// Read-out fields and the text output window.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/kit/clock.h"
#include "platform/blocks/grc.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/draw/fewinf.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class ReadOut : public DialogTest {};

// Follows one field through its states against a copy of the empty canvas: calls on an unmade
// field and fewinfmake draw nothing, close shows it gray, write shows it yellow with a black
// border, and remove must bring back the pixels beneath.
TEST_F(ReadOut, FieldStates) {
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  fewinfwrite(4, "x = 0.25");  // never made
  fewinfclose(4);
  fewinfremove(4);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);

  fewinfmake(4, 0, 50.f, 20.f, 30.f, 8.f);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);  // nothing drawn yet
  fewinfclose(4);
  EXPECT_EQ(toolkittest::at(60.f, 24.f), toolkittest::rgb(colors.ColorLightGray));
  fewinfwrite(4, "x = 0.25");
  EXPECT_EQ(toolkittest::at(79.f, 21.f), toolkittest::rgb(colors.ColorLightYellow));
  EXPECT_EQ(toolkittest::at(50.f, 24.f), toolkittest::rgb(colors.ColorBlack));
  fewinfremove(4);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

TEST_F(ReadOut, FieldInADialogLiesFromItsCorner) {
  const int id = dialog();
  const float x0 = quest.QuestXMin(id), y0 = quest.QuestYMin(id);
  fewinfmake(1, id, 10.f, 5.f, 20.f, 6.f);
  // A blank text is enough to paint the field, so the probes meet no letters. Its left border lies
  // at 10 from the dialog's corner, not from the canvas origin.
  fewinfwrite(1, " ");
  EXPECT_EQ(toolkittest::at(x0 + 11.f, y0 + 6.f), toolkittest::rgb(colors.ColorLightYellow));
  EXPECT_EQ(toolkittest::at(x0 + 10.f, y0 + 8.f), toolkittest::rgb(colors.ColorBlack));
  fewinfremove(1);
}

TEST_F(ReadOut, TextOutputWindowPausesBeforeItCloses) {
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  fetxout(-1.f, -1.f, "Reading reflections 100");
  // The text has 23 characters; the window adds 5 units to their width. The probe lies 0.15 inside
  // the left edge this gives, so a wrong width or centre misses it.
  const float w = 23 * grc.CharWidth + 5.f;
  EXPECT_EQ(toolkittest::at(worksp.XCenGrWin - w / 2 + .15f, worksp.YCenGrWin),
            toolkittest::rgb(colors.ColorLightGray));
  fetxoutcont("Reading reflections 200");
  const auto shown = windowtest::pixels(w95.CanvasBitmap);
  fetxoutcont("Reading reflections 200");
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), shown);
  const int t0 = fegetsystemtime();
  fetxoutend();
  // The clock is read on both sides of fetxoutend alone, so the drawing above does not count
  // towards the pause.
  EXPECT_GE(fegetsystemtime() - t0, 500);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

}  // namespace
