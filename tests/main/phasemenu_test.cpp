// Tools->Phases->Select: a menu of the phase names makes the chosen phase the basic one.
#include <gtest/gtest.h>

#include "crystal/model/phaseswitch.h"
#include "main/dispatch.h"
#include "crystal/model/metrics.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class PhaseMenu : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    metrics.NPhase = 3;
    metrics.PhaseName(1) = "first   ";
    metrics.PhaseName(2) = "second  ";
    metrics.PhaseName(3) = "third   ";
    metrics.KPhase = metrics.KPhaseBasic = 1;
  }
  void TearDown() override {
    metrics.NPhase = 1;
    metrics.KPhase = metrics.KPhaseBasic = 1;
    DialogTest::TearDown();
  }
};

TEST_F(PhaseMenu, TheChosenPhaseBecomesTheBasicOne) {
  // Up from the first line wraps to the last.
  key(KeyUp);
  key(KeyEnter);
  dispatch(5, 5, 3);
  EXPECT_EQ(metrics.KPhaseBasic, 3);
  EXPECT_EQ(metrics.KPhase, 3);
}

TEST_F(PhaseMenu, EscapeKeepsThePhase) {
  key(KeyEsc);
  dispatch(5, 5, 3);
  EXPECT_EQ(metrics.KPhaseBasic, 1);
  EXPECT_EQ(metrics.KPhase, 1);
}

}  // namespace
