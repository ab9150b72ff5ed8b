// The indexing tool's dialogs on scripted presses: the settings dialog's mode switch, the
// limits dialog's radio buttons, the selection pages, a road through the selection and the
// window, and the developer menu's entry.
#include <gtest/gtest.h>

#include <string>

#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexdefopt.h"
#include "diffractometer/drkumaindexlimits.h"
#include "diffractometer/drkumaindexselect.h"
#include "diffractometer/drkumaindexwindow.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/installdiffractometer.h"
#include "files/ormat.h"
#include "main/componentslots.h"
#include "main/standins.h"
#include "platform/clock.h"
#include "platform/edw.h"
#include "platform/selw.h"
#include "platform/shownerrors.h"
#include "platform/units.h"
#include "platform/updownc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

class IndexDialogs : public DialogTest {
 protected:
  IndexDialogs() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    clocktest(true, 0);
    drpeaks.NPeak = 0;
    resetdrkumaindexstate();
    resetdrkumaindexopt();
    resetormat();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    clocktest(false);
    DialogTest::TearDown();
  }
};

void clickbox(const std::string& label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

void retype(const std::string& label, const char* text) {
  const int g = findedw(label);
  if (g == 0) return;
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

bool edwopen(const std::string& label) {
  const int g = findedw(label);
  return g > 0 && edw.EdwState(g) != 0 && edw.EdwState(g) != 4;
}

// Mode 2 switched to 1: AngVolume opens with its value, is edited, and Ok keeps VolMin; Esc
// changes nothing.
TEST_F(IndexDialogs, SettingsModeSwitch) {
  int mode = 2, ich = -1;
  float volmin = 10.f, volmax = 5000.f, ang = 0.2f;
  bool before[2] = {}, after[2] = {};
  script({[&] {
            before[0] = edwopen("AngVolume(%min)");
            before[1] = edwopen("Volume(mi%n)");
            clickbox("prefer %larger volume");
          },
          [&] {
            after[0] = edwopen("AngVolume(%min)");
            after[1] = edwopen("Volume(mi%n)");
            retype("AngVolume(%min)", "0.35");
            retype("Volume(mi%n)", "77");
            retype("Volume(ma%x)", "3000");
            key(KeyEnter);
          }});
  drkumaindexdefopt(mode, volmin, volmax, ang, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FALSE(before[0]);
  EXPECT_TRUE(before[1]);
  EXPECT_TRUE(after[0]);
  EXPECT_FALSE(after[1]);
  EXPECT_EQ(mode, 1);
  EXPECT_FLOAT_EQ(ang, 0.35f);
  EXPECT_FLOAT_EQ(volmin, 10.f);
  EXPECT_FLOAT_EQ(volmax, 3000.f);
  script({[] {
    retype("AngVolume(%min)", "0.9");
    key(KeyEsc);
  }});
  drkumaindexdefopt(mode, volmin, volmax, ang, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(mode, 1);
  EXPECT_FLOAT_EQ(ang, 0.35f);
}

// The radio buttons of the limits dialog are clicked (their check points once hung the loop):
// the export choice comes back.
TEST_F(IndexDialogs, LimitsRadioButtons) {
  float smin = 0.f, smax = 1.f, low = 6.f, high = 1e4f;
  bool indexing = true;
  int ich = -1;
  script({[] { clickbox("%Export reflection to KUMA tab file"); },
          [] {
            retype("M%in(I/sig(I))", "3");
            key(KeyEnter);
          }});
  drkumaindexlimits(0, smin, smax, low, high, indexing, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FALSE(indexing);
  EXPECT_FLOAT_EQ(low, 3.f);
}

void peaks(int n) {
  for (int i = 1; i <= n; i++) {
    const float x[4] = {0.01f * i, 0.02f * (i % 3), 0.03f * (i % 5 + 1), 0.f};
    drpeakadd(x, 100 * i, nullptr);
  }
  drpeakderived();
}

// 13 peaks: the second page shows one row, "down" disabled there, "up" enabled.
TEST_F(IndexDialogs, SelectionPages) {
  peaks(13);
  std::string first, second;
  int rows = 0, down = 0, up = 0;
  script({[&] {
            first = usedpart(selw.SelwText(selw.SelwFr));
            press(updownc.UpDownXMin(updownc.UpDownFr), updownc.UpDownXMax(updownc.UpDownFr),
                  updownc.UpDownYMin(updownc.UpDownFr), updownc.UpDownYMax(updownc.UpDownFr));
          },
          [&] {
            second = usedpart(selw.SelwText(selw.SelwFr));
            for (int i = selw.SelwFr; i <= selw.SelwMax; i++) rows += selw.SelwState(i) == 1 || selw.SelwState(i) == 2;
            down = updownc.UpDownState(updownc.UpDownFr);
            up = updownc.UpDownState(updownc.UpDownFr + 1);
            key(KeyEsc);
          }});
  EXPECT_EQ(drkumaindexselect(), 1);
  EXPECT_EQ(first.substr(0, 4), "#  1");
  EXPECT_EQ(second.substr(0, 4), "# 13");
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(down, -3);  // a down arrow (negative), disabled
  EXPECT_EQ(up, 1);     // an up arrow, released
}

// The road: "%Optimal triplet" with its settings dialog, Ok; then the window of the triplet:
// "S%tore", "Re%fine", "%Quit" and Yes.
TEST_F(IndexDialogs, SelectionThenWindow) {
  const float h[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
  for (const auto& v : h) {
    const float x[4] = {0.1f * v[0], 0.12f * v[1], 0.09f * v[2], 0.f};
    drpeakadd(x, 1000, nullptr);
  }
  drpeakderived();
  drkumaindexstate.WorkFile = "/tmp/vorn_w1107_index_" + std::to_string(getpid()) + ".tmp";
  script({[] { pressbutton("%Optimal triplet"); },
          [] { key(KeyEnter); },
          [] {
            const int i = quest.OkButton;
            click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
          }});
  ASSERT_EQ(drkumaindexselect(), 0);
  int marked = 0;
  for (int i = 1; i <= 6; i++) marked += drpeaks.PeakState(i) == 11;
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(drkumaindexstate.UBSource, 0);
  int indexed = 0;
  script({[] { pressbutton("S%tore"); },
          [] { pressbutton("Re%fine"); },
          [&] {
            indexed = drkumaindexstate.NIndexed;
            pressbutton("%Quit");
          },
          [] { key(KeyEnter); }});
  EXPECT_EQ(drkumaindextrials(), 0);
  EXPECT_EQ(drkumaindexstate.NStored, 1);
  EXPECT_EQ(indexed, 6);
  EXPECT_NEAR(1. / (ormat.UB(1, 1) * ormat.UB(2, 2) * ormat.UB(3, 3)), 1. / (0.1 * 0.12 * 0.09), 1e-2);
  std::remove(drkumaindexstate.WorkFile.c_str());
}

// The developer menu's "%Index M9 file" reaches the tool with source 0: without the basic
// files it says so.
TEST_F(IndexDialogs, DeveloperMenuEntry) {
  resetcomponentslots();
  installdiffractometer();
  ASSERT_NE(componentslots.drkumaindex, nullptr);
  for (int i = 1; i <= 9; i++) units.ExistM(i) = 0;
  const long before = shownerrors().count;
  specialities(8);
  EXPECT_EQ(shownerrors().count, before + 1);
  EXPECT_EQ(shownerrors().line1, "Error - the basic files necessary for don't exist");
  resetcomponentslots();
}

}  // namespace
