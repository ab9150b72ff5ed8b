// The working list of the subgroup dialog: the closure check, the inversion partners and the
// centring expansion, the order of the list and the completion of a choice into a group.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/em50services.h"
#include "crystal/metrics/setmet.h"
#include "editm50/editm50.h"
#include "files/m50/iom50.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "main/gotosubgroup.h"
#include "platform/messages/console.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/worksp.h"
#include "toolrun.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// The stored symmetry lives in the global blocks, and the SubgroupList of a test is built from it.
// The blocks are therefore cleared before and after each test, and the .m50 services are installed
// for its length.
class Subgroup : public ::testing::Test {
 protected:
  void SetUp() override {
    resetstructureblocks();
    worksp.InstallDir = std::string(VORN_SOURCE_DIR) + "/";
    worksp.InstallDir.resize(256, ' ');
    installem50services();
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    resetstructureblocks();
    resetem50services();
  }
  // The stored group of phase 1: operators as text, the flag, the centring vectors beyond zero.
  void group(const std::vector<std::string>& ops, int icentro, const std::vector<std::vector<float>>& centring,
             const std::vector<float>& cell) {
    // Three dimensions: NDimQ is the square of NDim, and NDimI counts the dimensions beyond three.
    modul.NDim = 3;
    modul.NDimQ = 9;
    modul.NDimI = 0;
    for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[static_cast<std::size_t>(k - 1)];
    // Called once the cell is stored, since the metric is worked out from it.
    setmet(0);
    toolrun::storegroup(ops, icentro, centring);
  }
  // The working operator whose line begins with text.
  static int find(const SubgroupList& s, const std::string& text) {
    // The match is tied to the start of the line, and the added blank makes the last component
    // match as a whole.
    for (std::size_t i = 0; i < s.ops.size(); ++i)
      if (s.ops[i].line.rfind(text + " ", 0) == 0) return static_cast<int>(i);
    std::string all;
    for (const auto& o : s.ops) all += "\n" + o.line;
    // Records a failure that shows the whole list, then returns 0 so that the calling test can run
    // on.
    ADD_FAILURE() << "no operator " << text << " among" << all;
    return 0;
  }
  static void only(SubgroupList& s, const std::string& text) {
    // Clears the identity too; subgroupcomplete has to bring it back.
    for (auto& o : s.ops) o.sel = false;
    s.ops[static_cast<std::size_t>(find(s, text))].sel = true;
  }
};

// Two stored operators and the inversion make four operations; identity and screw axis are two of
// them, hence index 2.
TEST_F(Subgroup, P21cWithoutInversionGivesP21OfIndex2) {
  group({"x y z", "-x y+1/2 -z+1/2"}, 1, {}, {7.1f, 9.3f, 11.2f, 90.f, 104.5f, 90.f});
  ASSERT_TRUE(subgroupclosed());
  SubgroupList s;
  subgroupstart(s);
  // The list already has room for the inversion partners, while l counts only the operators in
  // use: 2 now, 4 once the inversion is no longer implied.
  ASSERT_EQ(s.ops.size(), 4u);
  EXPECT_EQ(s.l, 2);
  EXPECT_TRUE(s.ops[0].sel && s.ops[1].sel);
  subgroupinversion(s, false);
  EXPECT_EQ(s.l, 4);
  // The partners follow the stored operators; the screw axis shows its element and direction.
  EXPECT_EQ(s.ops[2].line.substr(0, 9), "-x -y -z ");
  EXPECT_NE(s.ops[1].line.find(" | 21 | (0,1,0)"), std::string::npos) << s.ops[1].line;
  EXPECT_EQ(s.order[0], 0);
  // Lines of the list put the translation first, so the stored "y+1/2" is looked up as "1/2+y".
  only(s, "-x 1/2+y 1/2-z");
  subgroupcomplete(s);
  EXPECT_EQ(s.symbol, "P21") << vorn::consolecapturestop();
  EXPECT_EQ(s.index, 2);
  EXPECT_TRUE(s.ops[0].sel);
  // The inversion and its product with the screw axis must stay out, or the group would be P21/c
  // again.
  EXPECT_FALSE(s.ops[2].sel || s.ops[3].sel);
  // The stored symmetry is as it was.
  EXPECT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.ICentro, 1);
}

// The operator -y x z applied twice gives -x -y z, and three times y -x z. With the identity these
// are 4 of the 8 operators, so the index is 2; the twofold axis x -y -z is not generated and stays
// unselected.
TEST_F(Subgroup, FourFoldAloneBringsItsSquare) {
  group({"x y z", "-y x z", "-x -y z", "y -x z", "x -y -z", "-x y -z", "y x -z", "-y -x -z"}, 2, {},
        {6.f, 6.f, 8.f, 90.f, 90.f, 90.f});
  ASSERT_TRUE(subgroupclosed());
  SubgroupList s;
  subgroupstart(s);
  only(s, "-y x z");
  subgroupcomplete(s);
  EXPECT_EQ(s.symbol, "P4");
  EXPECT_EQ(s.index, 2);
  EXPECT_TRUE(s.ops[static_cast<std::size_t>(find(s, "-x -y z"))].sel);
  EXPECT_TRUE(s.ops[static_cast<std::size_t>(find(s, "y -x z"))].sel);
  EXPECT_FALSE(s.ops[static_cast<std::size_t>(find(s, "x -y -z"))].sel);
  EXPECT_EQ(symm.NSymm, 8);
}

// The square of -y x z, -x -y z, is not in the set. The check must report this without adding it,
// so NSymm stays 2.
TEST_F(Subgroup, UnclosedSetIsFound) {
  group({"x y z", "-y x z"}, 2, {}, {6.f, 6.f, 8.f, 90.f, 90.f, 90.f});
  EXPECT_FALSE(subgroupclosed());
  EXPECT_EQ(symm.NSymm, 2);
}

TEST_F(Subgroup, CentringOffAndOnAgain) {
  group({"x y z", "-x y -z"}, 1, {{0.5f, 0.5f, 0.f}}, {9.1f, 5.3f, 6.2f, 90.f, 101.5f, 90.f});
  SubgroupList s;
  subgroupstart(s);
  subgroupcentring(s, false);
  // Two operators times two centring vectors; the inversion stays implied and is not counted.
  EXPECT_EQ(s.l, 4);
  // Unlike the working list, this is the stored symmetry: turning the centring off leaves only the
  // zero vector there until it is turned on again.
  EXPECT_EQ(symm.NLattVec, 1);
  // The identity moved by the centring vector now stands second; once the centring is back, -x y
  // -z has that place.
  EXPECT_EQ(s.ops[1].line.substr(0, 15), "1/2+x 1/2+y z  ");
  only(s, "-x y -z");
  subgroupcomplete(s);
  EXPECT_EQ(s.index, 2);
  EXPECT_EQ(s.symbol.substr(0, 1), "P");
  subgroupcentring(s, true);
  EXPECT_EQ(s.l, 2);
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(symm.NSymm, 2);
  // Checks the vector itself, since a right count alone could hide a lost one.
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1), 0.5f);
  EXPECT_EQ(s.ops[1].line.substr(0, 9), "-x y -z  ");
}

}  // namespace

namespace {

// The same choice as for the hand-made P21/c, but with symmetry and cell read by iom50; symbol and
// index must agree.
TEST_F(Subgroup, FromTheBasicDataFile) {
  namespace fs = std::filesystem;
  const scratchtest::ScratchFolder scratch("vornsubgroup");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path dir = scratch.path(), old = fs::current_path();
  fs::copy(fs::path(VORN_TEST_DATA) / "main/p21c", dir, fs::copy_options::recursive);
  fs::current_path(dir);
  file.StructureName = tofield("p21c", 80);
  file.StructureNameLen = 4;
  units.ExistM(3) = 1;
  iom50(0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  SubgroupList s;
  subgroupstart(s);
  subgroupinversion(s, false);
  only(s, "-x 1/2+y 1/2-z");
  subgroupcomplete(s);
  EXPECT_EQ(s.symbol, "P21") << vorn::consolecapturestop();
  EXPECT_EQ(s.index, 2);
  // Put back before scratch goes out of scope, so that the process does not stay in the scratch
  // folder.
  fs::current_path(old);
}

}  // namespace
