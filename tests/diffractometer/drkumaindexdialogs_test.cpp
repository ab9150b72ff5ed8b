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
#include "diffractometer/drkumastore.h"
#include "diffractometer/drkumatransform.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/installdiffractometer.h"
#include "files/reflfiles/ormat.h"
#include "main/componentslots.h"
#include "main/specialities.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/selw.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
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
// "S%tore", "Re%fine", Enter (the quit question) and Yes.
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
            key(KeyEnter);  // as "%Quit"
          },
          [] { key(KeyEnter); }});
  EXPECT_EQ(drkumaindextrials(), 0);
  EXPECT_EQ(drkumaindexstate.NStored, 1);
  EXPECT_EQ(indexed, 6);
  EXPECT_NEAR(1. / (ormat.UB(1, 1) * ormat.UB(2, 2) * ormat.UB(3, 3)), 1. / (0.1 * 0.12 * 0.09), 1e-2);
  std::remove(drkumaindexstate.WorkFile.c_str());
}

// "%Matrix" with the rows (0,1,0), (1,0,0), (0,0,-1): a* and b* exchanged, c* inverted.
TEST_F(IndexDialogs, MatrixSwapsAndInverts) {
  const float ub[9] = {0.1f, 0.01f, -0.02f, 0.03f, 0.12f, 0.005f, -0.01f, 0.02f, 0.09f};
  std::copy(ub, ub + 9, ormat.UB.data());
  std::copy(ub, ub + 9, drkumaindexstate.StepBack);
  const char* rows[9] = {"0", "1", "0", "1", "0", "0", "0", "0", "-1"};
  script({[&] {
    for (int k = 0; k < 9; k++) {
      const int g = printdialogtest::edwg(k + 1);
      click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
      key(KeyEnd);
      for (int i = 0; i < 12; ++i) key(KeyBackspace);
      type(rows[k]);
    }
    key(KeyEnter);
  }});
  float p[9];
  ASSERT_TRUE(drkumamatrix(p));
  drkumatransformapply(p);
  for (int r = 0; r < 3; r++) {
    EXPECT_FLOAT_EQ(ormat.UB.data()[r], ub[3 + r]);
    EXPECT_FLOAT_EQ(ormat.UB.data()[3 + r], ub[r]);
    EXPECT_FLOAT_EQ(ormat.UB.data()[6 + r], -ub[6 + r]);
  }
  EXPECT_EQ(drkumaindexstate.CanStepBack, 1);
}

// Coplanar marked peaks: the triple is " - skipped" and the last-triplet question follows
// (No preselected); a singular table matrix is announced once.
TEST_F(IndexDialogs, SkippedTrials) {
  baskeys.GraphicsOn = false;
  const float h[4][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}};
  for (const auto& v : h) {
    const float x[4] = {0.1f * v[0], 0.1f * v[1], 0.1f * v[2], 0.f};
    drpeakadd(x, 1000, nullptr);
  }
  drpeakderived();
  for (int i = 1; i <= 3; i++) drpeaks.PeakState(i) = 11;
  console();
  EXPECT_EQ(drkumaindextrials(), 0);
  std::string out = console();
  EXPECT_NE(out.find("Triplet :    1   2   3 - skipped"), std::string::npos) << out;
  EXPECT_NE(out.find("Do you want to try another selection?"), std::string::npos) << out;
  drkumaindexstate.UBSource = 1;
  resetormat();
  EXPECT_EQ(drkumaindextrials(), 0);
  out = console();
  std::size_t n = 0;
  for (std::size_t at = 0; (at = out.find("Taken from file - skipped", at)) != std::string::npos; at++) n++;
  EXPECT_EQ(n, 1u) << out;
  baskeys.GraphicsOn = true;
}

// Com%pare: lattice #2 chosen on the right, the twinning matrix shown; closing leaves lattice
// #1's matrix with lattice #1's peak flags.
TEST_F(IndexDialogs, CompareEndsWithLatticeOne) {
  const float h[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (const auto& v : h) {
    const float x[4] = {0.1f * v[0], 0.1f * v[1], 0.1f * v[2], 0.f};
    drpeakadd(x, 1000, nullptr);
  }
  drpeakderived();
  drkumaindexstate.WorkFile = "/tmp/vorn_w1107_cmp_" + std::to_string(getpid()) + ".tmp";
  std::remove(drkumaindexstate.WorkFile.c_str());
  for (int i = 1; i <= 3; i++) ormat.UB(i, i) = 0.1f;
  drkumaindexrefresh();
  ASSERT_TRUE(drkumastore());
  ormat.UB(1, 1) = 0.05f;  // a doubled a
  drpeaks.PeakState(4) = 0;
  drkumaindexrefresh();
  ASSERT_TRUE(drkumastore());
  float shown = 0.f;
  script({[] {
            const int g = selw.SelwFr + 3;  // right column, lattice 2
            click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
          },
          [&] {
            float t[9];
            drkumacomparematrix(1, 2, t);
            shown = t[0];
            drkumarestoreblock(2);  // what the dialog shows leaves lattice 2's flags
            key(KeyEnter);
          }});
  drkumacompare();
  EXPECT_FLOAT_EQ(shown, 2.f);  // a* of #1 is twice a* of #2
  EXPECT_FLOAT_EQ(ormat.UB(1, 1), 0.1f);
  EXPECT_EQ(drpeaks.PeakState(4), 1);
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
