// The profile options dialog: which fields the boxes show, where the focus goes, and what Ok
// and Esc store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datred/m95edit/prfoptions.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

const char* const Split = "check reflections for %splitting";
const char* const Broad = "check reflections for %broadering";
const char* const Shift = "check reflections for %displacement";
const char* const Suspect = "Next/Back concerns only \"s%uspect\" reflections";
const char* const Fields[4] = {"back%ground/scan length ratio", "%peak/scan length ratio",
                               "s%ignificant level for peak", "maximal %omega difference"};

// After the clicks: the open fields (1 open) in the order of Fields, the focused one, the
// text of the angle field.
std::vector<int> shown;
std::string focused, angle;

void toggle(const char* label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

void record() {
  shown.clear();
  for (const char* f : Fields) shown.push_back(edw.EdwState(findedw(f)) == 1 ? 1 : 0);
  focused.clear();
  for (const char* f : Fields)
    if (quest.QuestEdwFocus == findedw(f)) focused = f;
  angle = std::string(usedpart(edw.EdwText(findedw(Fields[3]))));
}

// Replaces the text of field f by text.
void retype(const char* f, const char* text) {
  const int g = findedw(f);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int k = 0; k < 12; k++) key(KeyBackspace);
  type(text);
}

class PrfOptions : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetprfr();
    shown.clear();
    focused.clear();
    angle.clear();
  }
  void TearDown() override {
    resetprfr();
    DialogTest::TearDown();
  }
};

TEST_F(PrfOptions, BoxesShowAndHideTheFields) {
  struct Case {
    std::vector<const char*> clicks;
    std::vector<int> shown;  // background, peak, level, angle
    const char* focus;  // null: not looked at
  } cases[] = {
      {{}, {1, 1, 1, 1}, nullptr},
      {{Broad}, {1, 0, 1, 1}, Fields[0]},
      {{Split}, {1, 1, 1, 1}, Fields[0]},
      {{Split, Broad}, {0, 0, 0, 1}, nullptr},
      {{Split, Broad, Broad}, {1, 1, 1, 1}, Fields[0]},
      {{Shift}, {1, 1, 1, 0}, nullptr},
      {{Shift, Shift}, {1, 1, 1, 1}, Fields[3]},
      {{Suspect}, {1, 1, 1, 1}, Fields[0]},
  };
  for (const Case& c : cases) {
    static const Case* now;
    now = &c;
    dllscriptcall([] {
      for (const char* b : now->clicks) toggle(b);
      dllscriptcall([] {
        record();
        key(KeyEsc);
      });
    });
    prfoptions();
    EXPECT_EQ(shown, c.shown) << c.clicks.size();
    if (c.focus) { EXPECT_EQ(focused, c.focus) << c.clicks.size(); }
  }
  // The angle field comes back with its value.
  EXPECT_EQ(angle, "0.2");
}

TEST_F(PrfOptions, OkTakesTheOpenFieldsOnlyAndEscChangesNothing) {
  // Ok after new values: the ratios as fractions.
  dllscriptcall([] {
    retype(Fields[0], "1/4");
    retype(Fields[1], "0.6");
    retype(Fields[2], "4.5");
    retype(Fields[3], "0.35");
    toggle(Suspect);
    key(KeyEnter);
  });
  prfoptions();
  EXPECT_FLOAT_EQ(prfr.PrfBkgRatio, 0.25f);
  EXPECT_FLOAT_EQ(prfr.PrfPeakRatio, 0.6f);
  EXPECT_FLOAT_EQ(prfr.PrfSigLevel, 4.5f);
  EXPECT_FLOAT_EQ(prfr.PrfMaxDOmega, 0.35f);
  EXPECT_FALSE(prfr.PrfSuspectOnly);
  // Values typed into fields that are then closed are not taken.
  dllscriptcall([] {
    retype(Fields[0], "0.5");
    retype(Fields[2], "9");
    retype(Fields[3], "1.5");
    toggle(Split);
    toggle(Broad);
    toggle(Shift);
    key(KeyEnter);
  });
  prfoptions();
  EXPECT_FALSE(prfr.PrfCheckSplit);
  EXPECT_FALSE(prfr.PrfCheckBroad);
  EXPECT_FALSE(prfr.PrfCheckShift);
  EXPECT_FLOAT_EQ(prfr.PrfBkgRatio, 0.25f);
  EXPECT_FLOAT_EQ(prfr.PrfPeakRatio, 0.6f);
  EXPECT_FLOAT_EQ(prfr.PrfSigLevel, 4.5f);
  EXPECT_FLOAT_EQ(prfr.PrfMaxDOmega, 0.35f);
  // The fields are closed when the dialog opens again; Esc after changes keeps everything.
  dllscriptcall([] {
    record();
    toggle(Split);
    toggle(Shift);
    toggle(Suspect);
    retype(Fields[3], "2");
    key(KeyEsc);
  });
  prfoptions();
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(prfr.PrfCheckSplit);
  EXPECT_FALSE(prfr.PrfCheckShift);
  EXPECT_FALSE(prfr.PrfSuspectOnly);
  EXPECT_FLOAT_EQ(prfr.PrfMaxDOmega, 0.35f);
}

}  // namespace
