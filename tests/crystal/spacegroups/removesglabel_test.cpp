/*
 * Draws three labels in a dialog, lets removesglabel erase them, then counts black pixels at each
 * place and checks that the three strings come back blank at their old lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "crystal/spacegroups/removesglabel.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/toolkit_scratch.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;

namespace {

class RemoveSgLabel : public toolkittest::ToolkitTest {};

TEST_F(RemoveSgLabel, ErasesAndBlanksTheShownSymbols) {
  openexact();
  worksp.XCenGrWin = 140.f;
  worksp.YCenGrWin = 50.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 3, " ", 0, colors.ColorLightGray, 0, 0);
  // The first text is 6 + 74 = 80 characters long, so comparing it with 80 blanks also checks its
  // length. The second is blank from the start, which is why "Pnma" drawn at its position must
  // survive.
  std::string t1 = std::string("P 21/c").append(74, ' '), t2(20, ' '), t3 = "b";
  fequestlabelmake(id, 10.f, 1, t1, "L");
  fequestlabelmake(id, 80.f, 1, "Pnma", "L");  // where text 2 would stand: blank, so kept
  fequestlabelmake(id, 150.f, 1, t3, "L");
  float x0 = quest.QuestXMin(id), y = quest.QuestYMin(id) + questyposition(id, 1);
  removesglabel(id, t1, t2, t3, 10.f, 80.f, 150.f, 1);
  widgettest::Canvas c = widgettest::snap();
  EXPECT_EQ(c.count(x0 + 10.f, x0 + 30.f, y - 2.f, y + 2.f, widgettest::Black), 0);
  EXPECT_GT(c.count(x0 + 80.f, x0 + 95.f, y - 2.f, y + 2.f, widgettest::Black), 10);
  EXPECT_EQ(c.count(x0 + 150.f, x0 + 155.f, y - 2.f, y + 2.f, widgettest::Black), 0);
  EXPECT_EQ(t1, std::string(80, ' '));
  EXPECT_EQ(t2, std::string(20, ' '));
  EXPECT_EQ(t3, " ");
  fequestremove(id);
}

}  // namespace
