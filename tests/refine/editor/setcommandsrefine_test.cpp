// The refine command editor: the menu's items with their counts and greying, the menu again
// after a dialog, the block written back, and nothing written for a locked structure or after
// a failed load.
#include "refine/editor/setcommandsrefine.h"

#include <string>
#include <vector>

#include "files/commands/writekeys.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "refine/refcommands_scratch.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refequationrestric.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

struct Scratch : refcmdtest::RefCommandsTest {
  void TestBody() override {}
  void start() { SetUp(); }
  void stop() { TearDown(); }
  using RefCommandsTest::block;
  using RefCommandsTest::messages;
  using RefCommandsTest::structure;
};

// The menu's texts without trailing blanks.
std::vector<std::string> menutexts(std::vector<int>& enabled) {
  std::vector<std::string> texts;
  refcommandsmenu(texts, enabled);
  for (std::string& t : texts) t = std::string(usedpart(t));
  return texts;
}

class Editor : public DialogTest {
 protected:
  Editor() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    dllscriptreset();
    units.StructureLocked = 0;
    scratch_.stop();
    DialogTest::TearDown();
  }
  void structure(const std::string& block) {
    scratch_.structure(block);
    baskeys.GraphicsOn = true;
    scratch_.messages();
  }
  Scratch scratch_;
};

TEST_F(Editor, ItemsWithCountsAndGreying) {
  structure("");
  defaultrefine();
  for (int k = RefFirstList; k <= RefLastList; ++k) nactic.KeyEnabled(k) = nactic.KeyDisabled(k) = 0;
  nactic.KeyEnabled(RefRestric) = 3;
  nactic.KeyDisabled(RefRestric) = 1;
  nactic.KeyDisabled(RefEquation) = 2;
  nactic.KeyEnabled(RefDontuse) = 12345;
  nactic.KeyEnabled(RefKeep) = 1;
  std::vector<int> enabled;
  const std::vector<std::string> texts = menutexts(enabled);
  const std::vector<std::string> want = {
      "%Basic commands",     "Co%nvergence options",  "%Listing options",        "%Select reflections",
      "%Weighting scheme",   "%Restrictions[3+1!]",   "E%quations[0+2!]",       "%Fixed commands",
      "%Dontuse command[12345+0!]", "S%cale command", "D%istance restrains",    "%Angles restrains",
      "%Torsion angle restrains",   "%Keep commands[1+0!]", "%Modulation commands"};
  EXPECT_EQ(texts, want);
  EXPECT_EQ(enabled, std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));

  // Powder data grey the reflection items, which then show no count; a modulated structure
  // offers the modulation commands.
  baskeys.PowderData = 1;
  modul.NDim = 4;
  const std::vector<std::string> powder = menutexts(enabled);
  EXPECT_EQ(enabled, std::vector<int>({1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(powder[8], "%Dontuse command");
  baskeys.PowderData = 0;
}

std::vector<std::string> seentexts;
void lookatmenu() {
  std::vector<int> enabled;
  seentexts = menutexts(enabled);
}

// The counts come from the loaded block and follow a dialog's edit; the menu comes back after
// the dialog and the block is written back when it is left.
TEST_F(Editor, MenuAgainAfterADialogAndTheBlockWrittenBack) {
  structure("restric C1 1 C2\nrestric C1 2 C3\nrestric C2 3 C3\n!restric C1 4 O1\n!equation : x[C1]=0.5\n"
            "!equation : y[C1]=0.5\n");
  static std::vector<std::string> first;
  dllscriptcall([] {
    lookatmenu();
    first = seentexts;
    type("r");  // "%Restrictions"
    dllscriptcall([] {
      fequeststringedwopen(restricquest.RestricEdwAtoms, "C2 O1");
      key(KeyUp, DllCtrl);  // Add
      key(KeyEnter);        // Ok
      dllscriptcall([] {
        lookatmenu();
        key(KeyEsc);    // leave the menu
        key(KeyEnter);  // save the new commands
      });
    });
  });
  setcommandsrefine();
  EXPECT_EQ(quest.QuestLast, 0);
  ASSERT_EQ(first.size(), 15u);
  EXPECT_EQ(first[5], "%Restrictions[3+1!]");
  EXPECT_EQ(first[6], "E%quations[0+2!]");
  EXPECT_EQ(seentexts[5], "%Restrictions[4+1!]");
  const std::vector<std::string> b = scratch_.block();
  int restric = 0;
  bool added = false;
  for (const std::string& l : b) {
    if (l.rfind("restric", 0) == 0) ++restric;
    added = added || l == "restric C2 11 O1";  // not restricted, coordinates and up
  }
  EXPECT_EQ(restric, 4) << m50test::readbytes("s.m50");
  EXPECT_TRUE(added) << m50test::readbytes("s.m50");
}

// Leaving the menu at once on a locked structure, or a load that fails, leaves the structure's
// files as they were. The failed load stops at atom names that clash and are not put right;
// were the menu shown, leaving it and saving would write the defaults over "cycles 7".
TEST_F(Editor, NothingWrittenWhenLockedOrAfterAFailedLoad) {
  for (const char* what : {"locked", "failed load"}) {
    SCOPED_TRACE(what);
    TearDown();
    SetUp();
    structure("cycles 7\nrestric C1 1 C2\n");
    const bool locked = std::string(what) == "locked";
    if (locked) {
      units.StructureLocked = 1;
    } else {
      std::string m40 = m50test::readbytes("s.m40");
      m40.replace(m40.find("C2 "), 3, "C1 ");
      m50test::writebytes("s.m40", m40);
      key(KeyEsc);  // the names are left as they are
    }
    key(KeyEsc);    // the menu
    key(KeyEnter);  // save
    const std::string m50 = m50test::readbytes("s.m50"), l51 = m50test::readbytes("s.l51");
    setcommandsrefine();
    EXPECT_EQ(units.ErrFlag != 0, !locked);
    EXPECT_NE(scratch_.block().front().find("cycles 7"), std::string::npos);
    EXPECT_EQ(m50test::readbytes("s.m50"), m50);
    EXPECT_EQ(m50test::readbytes("s.l51"), l51);
    EXPECT_FALSE(unitopened(CommandCopyUnit));
  }
}

}  // namespace

// Items 1 to 5 open the keyword dialogs: each hot key shows a dialog over the menu, and
// leaving it brings the menu back.
TEST_F(Editor, KeywordItemsOpenTheirDialogs) {
  for (const char* hot : {"b", "n", "l", "s", "w"}) {
    structure("cycles 7\n");
    static int opened;
    static int menuagain;
    static const char* item;
    opened = menuagain = 0;
    item = hot;
    dllscriptcall([] {
      type(item);
      dllscriptcall([] {
        opened = quest.QuestLast;
        key(KeyEsc);  // leave the dialog
        dllscriptcall([] {
          ++menuagain;
          key(KeyEsc);  // leave the menu
          key(KeyEnter);
        });
      });
    });
    setcommandsrefine();
    EXPECT_GE(opened, 1) << hot;
    EXPECT_EQ(menuagain, 1) << hot;
    EXPECT_EQ(quest.QuestLast, 0) << hot;
  }
}
