// The representative of a coset of more than eight members, chosen from its second page in the
// dialog, by scripted presses: P6/mmm (P622 stored with the inversion implied) to P622.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/model/em50services.h"
#include "crystal/metrics/setmet.h"
#include "editm50/editm50.h"
#include "files/reset/resetstructureblocks.h"
#include "main/gotosubgroup.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/selw.h"
#include "crystal/model/symm.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/worksp.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "toolrun.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

// The structure blocks are reset before the base SetUp and again after the base TearDown, so the
// test neither inherits a structure nor leaves one behind.
class SubgroupPages : public DialogTest {
 protected:
  void SetUp() override {
    resetstructureblocks();
    DialogTest::SetUp();
    worksp.InstallDir = std::string(VORN_SOURCE_DIR) + "/";
    worksp.InstallDir.resize(256, ' ');
    installem50services();
  }
  // Open quests are removed from the highest number down until QuestLast is 0, before the base
  // class takes its dialog environment down.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
    resetstructureblocks();
    resetem50services();
  }
};

TEST_F(SubgroupPages, RepresentativeFromTheSecondPage) {
  const std::vector<std::string> ops = {"x y z",    "-y x-y z",  "-x+y -x z", "-x -y z",   "y -x+y z",  "x-y x z",
                                        "y x -z",   "x-y -y -z", "-x -x+y -z", "-y -x -z", "-x+y y -z", "x x-y -z"};
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  const float cell[6] = {5.f, 5.f, 7.f, 90.f, 90.f, 120.f};
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[k - 1];
  setmet(0);
  // The twelve texts are rotations only; flag 1 adds the inversion, which doubles them to the 24
  // operators expected below. The empty list leaves the zero vector as the only centring.
  toolrun::storegroup(ops, 1, {});
  SubgroupList s;
  subgroupstart(s);
  subgroupinversion(s, false);
  ASSERT_EQ(s.l, 24);
  // Selecting 12 of 24 operators gives index 24/12 = 2, so the twelve left over form coset 2.
  for (int i = 0; i < s.l; ++i) s.ops[static_cast<std::size_t>(i)].sel = i < 12;
  subgroupcomplete(s);
  ASSERT_EQ(s.index, 2) << s.symbol;
  ASSERT_EQ(subgroupcosets(s), 2);
  // The members of coset 2 in display order: twelve, pages of 8 and 4.
  std::vector<int> members;
  // order maps a display position to an operator index, so members[0] heads the first page and
  // members[8] the second.
  for (int pos = 0; pos < s.l; ++pos)
    if (s.ops[static_cast<std::size_t>(s.order[static_cast<std::size_t>(pos)])].coset == 2)
      members.push_back(s.order[static_cast<std::size_t>(pos)]);
  ASSERT_EQ(members.size(), 12u);
  std::string first, second;
  int open = 0, upstate = 0, downstate = 0;
  // The steps are played while subgrouprepresentative runs, so they store what each page shows for
  // the checks made after it returns.
  script({[&] {
            first = usedpart(selw.SelwText(selw.SelwFr));
            // "down" is the second arrow.
            printdialogtest::pressarrow(2);
          },
          [&] {
            second = usedpart(selw.SelwText(selw.SelwFr));
            for (int i = selw.SelwFr; i <= selw.SelwMax; ++i) open += selw.SelwState(i) == 1 || selw.SelwState(i) == 2;
            upstate = updownc.UpDownState(updownc.UpDownFr);
            downstate = updownc.UpDownState(updownc.UpDownFr + 1);
            // The third entry of the second page is member 8 + 2 = 10, hence members[10] below.
            const int g = selw.SelwFr + 2;
            click(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
          },
          [&] { key(KeyEnter); }});
  const int chosen = subgrouprepresentative(s, 2, 200.f);
  EXPECT_EQ(first, usedpart(s.ops[static_cast<std::size_t>(members[0])].line));
  EXPECT_EQ(second, usedpart(s.ops[static_cast<std::size_t>(members[8])].line));
  EXPECT_EQ(open, 4);
  EXPECT_GT(upstate, 0);   // "up" released on the last page
  EXPECT_LT(downstate, 0);  // "down" disabled
  // A negative result cannot index ops, so the message then falls back to operator 0.
  EXPECT_EQ(chosen, members[10]) << s.ops[static_cast<std::size_t>(chosen < 0 ? 0 : chosen)].line;
}

}  // namespace
