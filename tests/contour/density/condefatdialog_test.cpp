// The dialog of individual images of the model-map list, run on scripted events: 15 rows a
// page, the arrows, "%Refresh" and a tick on the second page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "contour/density/condefatfordencalc.h"
#include "contour/contour.h"
#include "crystal/model/cm4.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Drives condefattickdialog with nested scripted steps and compares the pages it shows with the
// expected texts. Each step records page() in seen, sends one event and queues the next step, so a
// page is read after the event before it has been handled. The fixture fills cm4 and pdf with one
// atom and 20 images, and the ticks that come back go on to condefatticks.
std::vector<std::string> seen;

void presscell(int g) { press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g)); }
void pressarrow(int g) {
  press(updownc.UpDownXMin(g), updownc.UpDownXMax(g), updownc.UpDownYMin(g), updownc.UpDownYMax(g));
}

// "cells: first-row-text ... ticked count"
std::string page() {
  int on = 0;
  for (int g = selw.SelwFr; g <= selw.SelwMax; ++g) on += selw.SelwOn(g) ? 1 : 0;
  return std::to_string(selw.SelwMax - selw.SelwFr + 1) + " " +
         std::string(usedpart(selw.SelwText(selw.SelwFr))) + " on " + std::to_string(on);
}

class TickDialog : public DialogTest {
 protected:
  TickDialog() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    seen.clear();
    resetcm4();
    resetcontour();
    cm4.NAtAll = 1;
    cm4.Atom(1) = tofield("C1", 8);
    pdf.NItems = 20;
    for (int i = 1; i <= 20; ++i) {
      // Position 16 points to slot 5, whose distance is 1.6, so a list read by slot instead of by
      // position would fail the page texts.
      pdf.ItemOrder(i) = 21 - i;  // slots in reverse, distances growing with the position
      pdf.ItemAtom(i) = 1;
      pdf.ItemDist(21 - i) = 0.1f * static_cast<float>(i);
      pdf.ItemLabel(i) = tofield("x,y,z", 80);
    }
  }
};

}  // namespace

TEST_F(TickDialog, PagesOfFifteenRefreshAndOneTick) {
  dllscriptcall([] {
    seen.push_back(page());
    pressarrow(1);  // down
    dllscriptcall([] {
      seen.push_back(page());
      pressbutton("%Refresh");
      dllscriptcall([] {
        seen.push_back(page());
        presscell(selw.SelwFr + 2);  // position 18
        dllscriptcall([] {
          seen.push_back(page());
          key(KeyEnter);
        });
      });
    });
  });
  std::vector<int> ticks(20, 1);
  EXPECT_TRUE(condefattickdialog("j.p.d.f.", ticks));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "15 C1       |  0.100 | x,y,z on 15");
  EXPECT_EQ(seen[1], "5 C1       |  1.600 | x,y,z on 5");
  EXPECT_EQ(seen[2], "5 C1       |  1.600 | x,y,z on 0");
  EXPECT_EQ(seen[3], "5 C1       |  1.600 | x,y,z on 1");
  // The refresh also cleared the first page, which was not on view, so position 18 alone stays
  // ticked.
  std::vector<int> want(20, 0);
  want[17] = 1;
  EXPECT_EQ(ticks, want);
  // The count runs to the highest ticked position, so this single tick gives 18, not 1.
  condefatticks(ticks);
  EXPECT_EQ(pdf.NItems, 18);
}
