// The anharmonic-ADP and multipole dialogs of the atom editor on scripted events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editm40/parameters/em40editadp.h"
#include "em40paredit_scratch.h"
#include "editm40/em40scratch.h"
#include "main/modkon.h"

using namespace vorn;
using namespace dialogtest;
using em40paredit::arrow;
using em40paredit::openrows;
using em40paredit::retyperow;
using printdialogtest::script;

namespace {

std::vector<std::vector<std::string>> shown;

class ParameterDialogs : public DialogTest {
 protected:
  ParameterDialogs() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    setmodkon();
    em40test::cell("10 11 12 90 100 90");
    shown.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  // Atom 1 of ADP order `order` with terms 0.01 k (third order) and 0.02 k (fourth), all keys 1.
  static void anharmonic(int order) {
    em40test::addatom(1, "Fe1", order, 0, 0, {}, 1);
    for (int k = 1; k <= 10; ++k) cm4.C3(k, 1) = 0.01f * k;
    for (int k = 1; k <= 15; ++k) cm4.D4(k, 1) = 0.02f * k;
  }
  static std::vector<int> keyrange(int from, int n) {
    return std::vector<int>(&keys.Key(from), &keys.Key(from) + n);
  }
};

std::vector<int> ones(int n) { return std::vector<int>(static_cast<std::size_t>(n), 1); }
std::vector<int> zeros(int n) { return std::vector<int>(static_cast<std::size_t>(n), 0); }

// Order 4: ten third-order rows first, the fifteen fourth-order ones from first + 20 after the
// order is raised, the third-order values again after it is lowered.
TEST_F(ParameterDialogs, FourthOrderAtomPagesThroughItsOrders) {
  anharmonic(4);
  const int first = cm4.AtParFirst(1);
  script({[] {
            shown.push_back(openrows());
            arrow("%Order", 1);
          },
          [] {
            shown.push_back(openrows());
            retyperow("D1111", "0.5");
            pressbutton("%Fix all");
            arrow("%Order", -1);
          },
          [] {
            shown.push_back(openrows());
            key(KeyEnter);
          }});
  em40editadp(1, 4, first, -1.f);
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(shown[0].size(), 10u);
  EXPECT_EQ(shown[0].front(), "C111");
  EXPECT_EQ(shown[0].back(), "C333");
  ASSERT_EQ(shown[1].size(), 15u);
  EXPECT_EQ(shown[1].front(), "D1111");
  EXPECT_EQ(shown[1].back(), "D3333");
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_FLOAT_EQ(cm4.D4(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(cm4.D4(2, 1), 0.04f);
  EXPECT_FLOAT_EQ(cm4.C3(10, 1), 0.1f);
  EXPECT_EQ(keyrange(first, 20), ones(20));
  EXPECT_EQ(keyrange(first + 20, 15), zeros(15));
}

// Esc after changes on both orders puts back the terms and the keys of both.
TEST_F(ParameterDialogs, EscRestoresBothOrders) {
  anharmonic(4);
  const int first = cm4.AtParFirst(1);
  script({[] {
            retyperow("C111", "0.7");
            pressbutton("%Fix all");
            arrow("%Order", 1);
          },
          [] {
            pressbutton("Re%set");
            pressbutton("%Fix all");
            arrow("%Order", -1);
          },
          [] { key(KeyEsc); }});
  em40editadp(1, 4, first, -1.f);
  EXPECT_FLOAT_EQ(cm4.C3(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(cm4.D4(15, 1), 0.3f);
  EXPECT_EQ(keyrange(first, 35), ones(35));
}

// Multipole level 4 (populations up to level 2): the basic rows and one population first; level
// 2 shows five populations with keys from k0 + 8, k0 the key after the static block.
TEST_F(ParameterDialogs, MultipoleLevelsAndTheirKeys) {
  em40test::addatom(1, "Fe1", 2, 0, 4, {}, 1);
  for (int j = 1; j <= 9; ++j) cm4.MultPop(j, 1) = 0.1f * j;
  cm4.A0(1) = 2.f;
  cm4.Phason(1) = 6.f;
  cm4.Kappa(1) = 1.f;
  cm4.KappaP(1) = 1.f;
  const int first = cm4.AtParFirst(1), k0 = first + 10;
  ASSERT_EQ(cm4.AtParCount(1), 10 + 4 + 9);
  script({[] {
            shown.push_back(openrows());
            arrow("%Order", 1);
            arrow("%Order", 1);
          },
          [] {
            shown.push_back(openrows());
            pressbutton("%Fix all");
            const std::string kappa = openrows()[2];
            retyperow(kappa, "0.95");
            key(KeyEnter);
          }});
  em40editmultipole(1, 5, first, -1.f);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].size(), 4u + 1u);
  EXPECT_EQ(shown[1].size(), 4u + 5u);
  EXPECT_FLOAT_EQ(cm4.Kappa(1), 0.95f);
  EXPECT_FLOAT_EQ(cm4.A0(1), 2.f);
  EXPECT_FLOAT_EQ(cm4.MultPop(9, 1), 0.9f);
  EXPECT_EQ(keyrange(first, 18), ones(18));
  EXPECT_EQ(keyrange(k0 + 8, 5), zeros(5));
}

// Level 1 (kappa only): three basic rows and no order field; Ok writes the three.
TEST_F(ParameterDialogs, KappaOnlyShowsThreeBasicRows) {
  em40test::addatom(1, "Fe1", 1, 0, 1, {}, 1);
  cm4.Kappa(1) = 1.f;
  const int first = cm4.AtParFirst(1);
  ASSERT_EQ(cm4.AtParCount(1), 10 + 3);
  script({[] {
    shown.push_back(openrows());
    shown.push_back({std::to_string(em40paredit::numberfield("%Order"))});
    retyperow(openrows()[2], "1.05");
    key(KeyEnter);
  }});
  em40editmultipole(1, 2, first, -1.f);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].size(), 3u);
  EXPECT_EQ(shown[1], std::vector<std::string>{"0"});
  EXPECT_FLOAT_EQ(cm4.Kappa(1), 1.05f);
}

TEST_F(ParameterDialogs, LockedStructureOffersNoOk) {
  anharmonic(3);
  units.StructureLocked = 1;
  script({[] {
    shown.push_back({quest.OkButton != 0 ? "ok" : "no ok"});
    retyperow("C111", "0.7");
    key(KeyEnter);
    key(KeyEsc);
  }});
  em40editadp(1, 3, cm4.AtParFirst(1), -1.f);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::vector<std::string>{"no ok"});
  EXPECT_FLOAT_EQ(cm4.C3(1, 1), 0.01f);
}

}  // namespace
