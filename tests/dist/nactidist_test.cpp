// The "dist" block: defaults, list commands, the conversion of the earlier plane form and the
// writer's round trip.
#include <gtest/gtest.h>

#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/nactidist.h"
#include "dist_scratch.h"
#include "files/commands/makekeywordfile.h"
#include "platform/blocks/nactic.h"

using namespace vorn;
using namespace disttest;

namespace {

// The defaults have to be set before the block is read, so that what a test finds afterwards is
// either a default or a value from its own block. This also lets one test read several blocks in
// turn.
class DistBlock : public DistScratch {
 protected:
  void read(const std::string& block) {
    use("pm1", block);
    defaultdist();
    nactidist();
  }
};

TEST_F(DistBlock, Defaults) {
  read("");
  EXPECT_EQ(units.ErrFlag, 0);
  struct {
    int slot;
    int value;
  } ints[] = {{KeyRound, 0}, {KeyAngles, 0}, {KeyFullCoor, 1}, {KeyEach, 10}, {KeyInclude, 0},
              {KeyTTables, 0}, {KeyLstType, 0}};
  for (auto c : ints) EXPECT_EQ(distint(c.slot), c.value) << c.slot;
  EXPECT_EQ(distreal(KeyDMin), 0.f);
  // No distance is negative, so -1 stays distinct from any limit that a block can sensibly give.
  EXPECT_EQ(distreal(KeyDMax), -1.f);
  EXPECT_EQ(distreal(KeyOccCut), 0.f);
  EXPECT_FLOAT_EQ(distreal(KeyOccInd), 0.1f);
  EXPECT_EQ(kliced.SkipIdentical, 1);
  EXPECT_EQ(kliced.NT(1, 1), 20);  // NDim 3
  EXPECT_EQ(bondval.NBondValPairs, 0);
  // This value is in place before any pair is given, which is why a bondval command may leave out
  // its last number.
  EXPECT_FLOAT_EQ(bondval.BondValB(1, 2), 0.37f);
  EXPECT_EQ(kliced.NCentralSel, 0);
}

// The three commands have to give the same result: names match without regard to case, type
// numbers may stand in either order, and the second parameter is optional. The values are stored
// under both index orders although only one pair is counted.
TEST_F(DistBlock, BondValueByNameOrNumber) {
  for (const char* command : {"bondval fe O 1.76\n", "bondval 1 2 1.76\n", "bondval 2 1 1.76 0.37\n"}) {
    SCOPED_TRACE(command);
    read(command);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(bondval.NBondValPairs, 1);
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
      EXPECT_FLOAT_EQ(bondval.BondValR0(a, b), 1.76f);
      EXPECT_FLOAT_EQ(bondval.BondValB(a, b), 0.37f);
      EXPECT_EQ(bondval.BondValGiven(a, b), 1);
    }
    // A pair of equal types stays untouched by a command for two different ones.
    EXPECT_EQ(bondval.BondValGiven(1, 1), 0);
  }
  // A type the phase does not have is skipped with the syntax warning.
  read("bondval Mn O 1.76\n");
  EXPECT_EQ(bondval.NBondValPairs, 0);
  EXPECT_NE(messages().find("\"bondval\" will be skipped because of syntactic error"), std::string::npos);
  // A type number outside the phase's types is an error that stops the run.
  read("bondval 1 7 1.76\n");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(bondval.NBondValPairs, 0);
}

// In the earlier form the two numbers are the defining atoms and all atoms, with the names on the
// following lines. So "plane 3 5" puts the separator after the third of five names, and "plane 3
// 3" needs none. In the long case "plane" and eight names of eight characters, each with its
// blank, make 5 + 72 = 77 characters, and the continuation sign brings the line to 79.
TEST_F(DistBlock, EarlierPlaneFormConverted) {
  struct Case {
    std::vector<std::string> in, out;
  } cases[] = {
      {{"dist", "", "plane 3 5", "C1 C2 C3 C4 C5", "end"}, {"dist", "", "plane C1 C2 C3 | C4 C5", "end"}},
      {{"dist", "", "plane 3 3", "C1 C2", "C3", "end"}, {"dist", "", "plane C1 C2 C3", "end"}},
      // Lines break before column 79, a separator that would not fit starts the next line.
      {{"dist", "", "plane 10 11", "Atom0001 Atom0002 Atom0003 Atom0004 Atom0005 Atom0006",
        "Atom0007 Atom0008 Atom0009 Atom0010 Atom0011", "end"},
       {"dist", "", "plane Atom0001 Atom0002 Atom0003 Atom0004 Atom0005 Atom0006 Atom0007 Atom0008 &",
        "Atom0009 Atom0010 | Atom0011", "end"}},
      {{"dist", "", "plane C1 C2 C3", "end"}, {"dist", "", "plane C1 C2 C3", "end"}},
  };
  for (const Case& c : cases) {
    // Complete starts as false so that the function has to set it; the block without an end line
    // below starts from true for the opposite reason.
    bool converted = false, complete = false;
    EXPECT_EQ(convertplanes(c.in, converted, complete), c.out);
    EXPECT_TRUE(complete);
    // A block already in the present form comes back unchanged and must not be reported as
    // converted.
    EXPECT_EQ(converted, c.in != c.out);
  }
  bool converted = false, complete = true;
  convertplanes({"dist", "", "dmax 2"}, converted, complete);
  EXPECT_FALSE(complete);
  // The converted block replaces .l51 and its plane reaches the list file.
  read("plane 3 4\nFe1 O1 O2\nO1\n");
  EXPECT_EQ(units.ErrFlag, 0);
  // Closing the units first makes sure that what was written through them is in the files before
  // they are read back.
  unitcloseall();
  EXPECT_NE(file(".l51").find("plane Fe1 O1 O2 | O1"), std::string::npos);
  EXPECT_NE(file("_torpl.tmp").find("plane Fe1 O1 O2 | O1"), std::string::npos);
}

TEST_F(DistBlock, ListCommandsAndTheirErrors) {
  read("selfirst fe1 O*\nselsecnd o2\nselect O1\ndmax 2.5 lsttype 1\n");
  EXPECT_EQ(units.ErrFlag, 0);
  // Two names come from selfirst and the third from select, which therefore adds to the central
  // list as well. Names are stored with a capital first letter and padded to eight characters, and
  // the wildcard is kept as typed.
  ASSERT_EQ(kliced.NCentralSel, 3);
  EXPECT_EQ(kliced.CentralSel(1), "Fe1     ");
  EXPECT_EQ(kliced.CentralSel(2), "O*      ");
  EXPECT_EQ(kliced.NeighbourSel(1), "O2      ");
  EXPECT_FLOAT_EQ(distreal(KeyDMax), 2.5f);
  EXPECT_EQ(distint(KeyLstType), 1);
  std::string many = "selfirst";
  for (int i = 0; i < 20; ++i) many += " A" + std::to_string(i);
  std::string block;
  // 26 lines of 20 names make 520, past the limit of 500 that 25 lines would just reach.
  for (int i = 0; i < 26; ++i) block += many + "\n";
  read(block);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("more than 500 atom names in the selection"), std::string::npos);
}

TEST_F(DistBlock, WriteReadWriteKeepsBondValuesBesideATorsion) {
  read("dmax 2.7\nbondval Fe O 1.76 0.4\ntorsion O1 Fe1 O2 O1\n");
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(bondval.NBondValPairs, 1);
  unitcloseall();
  // A failing ASSERT leaves only this lambda, not the test, and it requires the lambda to return
  // void.
  auto roundtrip = [&] {
    int ne = 0, nd = 0;
    for (const char* k : {"torsion", "bondval"}) makekeywordfile(k, "dist", ne, nd);
    // Only atom 2, O1, is taken out of the central atoms, so the writer has to name the remaining
    // two.
    for (int i = 1; i <= cm4.NAtAll; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
    kliced.CentralFlag(2) = 0;
    rewritecommandsdist(1);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    unitcloseall();
    // Resetting here makes sure that the values checked after the round trip come from the written
    // block and not from the first read.
    defaultdist();
    nactidist();
    ASSERT_EQ(units.ErrFlag, 0);
    unitcloseall();
  };
  roundtrip();
  const std::string once = file(".l51");
  EXPECT_EQ(bondval.NBondValPairs, 1);
  EXPECT_FLOAT_EQ(bondval.BondValR0(1, 2), 1.76f);
  EXPECT_FLOAT_EQ(bondval.BondValB(2, 1), 0.4f);
  EXPECT_FLOAT_EQ(distreal(KeyDMax), 2.7f);
  EXPECT_NE(file("_torpl.tmp").find("torsion O1 Fe1 O2 O1"), std::string::npos);
  // The selection of all atoms but one is written as one line.
  EXPECT_NE(once.find("selfirst Fe1 O2"), std::string::npos);
  // The order in the block does not follow the order of the makekeywordfile calls, where torsion
  // comes first.
  EXPECT_LT(once.find("bondval"), once.find("torsion"));
  roundtrip();
  // A second pass has to reproduce the block exactly; a command doubled or lost in writing would
  // show here.
  EXPECT_EQ(file(".l51"), once);
  EXPECT_EQ(bondval.NBondValPairs, 1);
}

}  // namespace
