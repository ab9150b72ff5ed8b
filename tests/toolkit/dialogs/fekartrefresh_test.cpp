#include <gtest/gtest.h>

#include "platform/blocks/but.h"
#include "platform/blocks/kart.h"
#include "toolkit/dialogs/fekartrefresh.h"

using namespace vorn;

namespace {

class KartRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    resetkart();
    resetbut();
    kart.KartActive = 1;
    kart.KartPages = 3;
    kart.KartNButt = 2;
    kart.KartButt(1) = 7;
    kart.KartButt(2) = -1;  // no Ok button
    but.ButtonState(7) = 1;
  }
  void TearDown() override {
    resetkart();
    resetbut();
  }
};

TEST_F(KartRefresh, SuspendHidesTheCardAndResumeBringsItBack) {
  fekartrefresh(0);
  EXPECT_EQ(kart.KartActive, 0);
  EXPECT_EQ(kart.KartPages, 0);
  EXPECT_EQ(kart.KartNButt, 0);
  but.ButtonState(7) = 0;  // the dialog over the card removed its buttons
  fekartrefresh(1);
  EXPECT_EQ(kart.KartActive, 1);
  EXPECT_EQ(kart.KartPages, 3);
  EXPECT_EQ(kart.KartNButt, 2);
  EXPECT_EQ(but.ButtonState(7), 1);
}

TEST_F(KartRefresh, SuspensionsDoNotNestAndAResumeAloneChangesNoCount) {
  fekartrefresh(0);
  fekartrefresh(0);  // the card is no longer active: the kept set stays
  fekartrefresh(1);
  EXPECT_EQ(kart.KartPages, 3);
  kart.KartPages = 5;
  fekartrefresh(1);  // nothing kept any more
  EXPECT_EQ(kart.KartPages, 5);
  EXPECT_EQ(kart.KartActive, 1);
}

}  // namespace
