// The TLS dialog of a molecular position on scripted events.
#include <gtest/gtest.h>

#include <vector>

#include "crystal/atoms/shiftkiat.h"
#include "editm40/parameters/em40edittls.h"
#include "editm40/em40scratch.h"
#include "main/modkon.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Starts true so that a script that never runs fails the lock test; at namespace scope the
// captureless event lambdas can write it.
bool okshown = true;

// Two positions get different tensor values and key blocks, so each test can edit position 2 and
// detect a write that lands elsewhere.
class TlsDialog : public DialogTest {
 protected:
  TlsDialog() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    setmodkon();
    molecp.NMolec = molecp.NMolecLen = 1;
    molecp.MolName(1) = tofield("M", 8);
    molecp.NMolPos(1) = 2;
    molecp.MolTls(1) = 1;
    // Position 2 with occupational waves before it: its TLS keys still start 7 after its first.
    modul.NDim = 4;
    molecp.PosParFirst(1) = KiMolFirstTest;
    shiftkimol(1, 1, 2, 0, 0, 1);
    // Position 2 follows directly after position 1, so the count of position 1 must be set by
    // shiftkimol before it is read here.
    molecp.PosParFirst(2) = molecp.PosParFirst(1) + molecp.PosParCount(1);
    shiftkimol(2, 1, 1, 0, 0, 1);
    for (int p = 1; p <= 2; ++p)
      for (int c = 1; c <= 9; ++c) {
        // T and L have six components and S nine; distinct factors make a mix-up visible, as
        // component 3 is 0.03, 0.06 and 0.09.
        if (c <= 6) {
          molecp.PosT(c, p) = 0.01f * c;
          molecp.PosL(c, p) = 0.02f * c;
        }
        molecp.PosS(c, p) = 0.03f * c;
      }
    // All keys start at 1, so any key that the dialog clears shows up.
    for (int k = 0; k < molecp.PosParCount(2); ++k) keys.Key(molecp.PosParFirst(2) + k) = 1;
  }
  static constexpr int KiMolFirstTest = 127040;
  // The 21 TLS keys (6 T + 6 L + 9 S) of position p, which follow its seven basic keys.
  std::vector<int> tlskeys(int p) {
    const int k = molecp.PosParFirst(p) + 7;
    return std::vector<int>(&keys.Key(k), &keys.Key(k) + 21);
  }
};

TEST_F(TlsDialog, ResetThenOkGivesTheDefaultTensors) {
  dllscriptcall([] {
    pressbutton("Re%set");
    key(KeyEnter);
  });
  em40edittls(2);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_FLOAT_EQ(molecp.PosT(c, 2), c <= 3 ? 0.001f : 0.f) << c;
    EXPECT_EQ(molecp.PosL(c, 2), 0.f) << c;
  }
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(molecp.PosS(c, 2), 0.f) << c;
  EXPECT_EQ(tlskeys(2), std::vector<int>(21, 1));
  // The other position is untouched.
  EXPECT_FLOAT_EQ(molecp.PosT(1, 1), 0.01f);
}

TEST_F(TlsDialog, FixAllThenEscKeepsEverything) {
  // Both buttons change only what the dialog holds; leaving with Esc must store neither the keys
  // nor the tensors.
  dllscriptcall([] {
    pressbutton("%Fix all");
    pressbutton("Re%set");
    key(KeyEsc);
  });
  em40edittls(2);
  EXPECT_EQ(tlskeys(2), std::vector<int>(21, 1));
  EXPECT_FLOAT_EQ(molecp.PosT(1, 2), 0.01f);
  EXPECT_FLOAT_EQ(molecp.PosS(9, 2), 0.27f);
}

TEST_F(TlsDialog, FixAllThenOkClearsTheKeysOnly) {
  dllscriptcall([] {
    pressbutton("%Fix all");
    key(KeyEnter);
  });
  em40edittls(2);
  EXPECT_EQ(tlskeys(2), std::vector<int>(21, 0));
  // The basic keys before and the occupational ones after stay.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(keys.Key(molecp.PosParFirst(2) + k), 1) << k;
  // Offset 28 = 7 + 21 is the first key past the TLS block.
  EXPECT_EQ(keys.Key(molecp.PosParFirst(2) + 28), 1);
  EXPECT_FLOAT_EQ(molecp.PosL(6, 2), 0.12f);
}

TEST_F(TlsDialog, LockedStructureHasNoOk) {
  units.StructureLocked = 1;
  dllscriptcall([] {
    okshown = quest.OkButton != 0;
    pressbutton("Re%set");
    // Enter must not store the reset value 0.001; Esc then closes the dialog.
    key(KeyEnter);
    key(KeyEsc);
  });
  em40edittls(2);
  EXPECT_FALSE(okshown);
  EXPECT_FLOAT_EQ(molecp.PosT(1, 2), 0.01f);
}

}  // namespace
