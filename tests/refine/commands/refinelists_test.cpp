// The list commands restric, equation, fixed, dontuse and scale as the refine block is read:
// their tables, limits and messages.
#include <string>

#include "crystal/model/molecp.h"
#include "refine/equation_scratch.h"
#include "refine/commands/ktera.h"
#include "refine/commands/refinelists.h"

using namespace vorn;

namespace {

using eqtest::shows;
using eqtest::used;

// O1 stands between the carbon atoms, so a mask such as C* has to skip an atom in the middle and
// still keep the order C1, C2, C3.
class RefineLists : public eqtest::EquationTest {
 protected:
  // The base set-up goes first, and the model is then built on the state it leaves.
  void SetUp() override {
    EquationTest::SetUp();
    model({"C1", "C2", "O1", "C3"});
  }
};


// Two valid lines, one faulty line and 99 generated ones give 101 valid restrictions, one more
// than the table holds. The faulty third line takes no entry, so the generated line for C3 becomes
// entry 3 and the entry number equals the atom number from there on.
TEST_F(RefineLists, Restric) {
  std::string lines = "restric c1\nrestric C1 -12 o1 C2\nrestric c2 x1\n";
  for (int i = 3; i <= 101; ++i) lines += "restric C" + std::to_string(i) + " 1 C1\n";
  const std::string shown = readblock(lines);
  EXPECT_TRUE(shows(shown, "the number of restrictions exceeds the limit"));
  EXPECT_TRUE(shows(shown, "The omitted restriction : restric C101 1 C1"));
  EXPECT_TRUE(shows(shown, "\"restric\" will be skipped because of syntactic error"));
  ASSERT_EQ(vazby.NRestric, 100);
  EXPECT_EQ(vazby.RestricNAtom(1), 1);
  // A line without a number gets type 0, while the second line carries its -12 unchanged.
  EXPECT_EQ(vazby.RestricType(1), 0);
  EXPECT_EQ(vazby.RestricType(2), -12);
  EXPECT_EQ(vazby.RestricNAtom(2), 3);
  // The first index is the atom within the restriction and the second the restriction: the atoms
  // of entry 2 are C1, O1 and C2.
  EXPECT_EQ(used(vazby.RestricAtom(2, 2)), "O1");
  // The model has no C100, so the name is stored without being looked up while the block is read.
  EXPECT_EQ(used(vazby.RestricAtom(1, 100)), "C100");
}

// Three plain equations and three copies made from the C* line give the six entries; the faulty
// lines add none. The line with a to k names eleven atoms, one over the limit of ten.
TEST_F(RefineLists, EquationsWithForLists) {
  const std::string shown = readblock(
      "equation : x[c1]=x[c2]\n"
      "equation % y[c1]=0.5*y[c2]\n"
      "equation :\n"
      "z[c1]=z[o1]\n"
      "equation for atoms C* : x[C*]=0.5*y[C*]+0.25\n"
      "equation for a b c d e f g h i j k : x[a]=0.5\n"
      "equation for C1 atoms : x[c1]=0.5\n"
      "equation for C1 C2 x[c1]=0.5\n"
      "equation x[c1]=0.5\n"
      "equation : x[c1]=x[c2]+\n");
  EXPECT_TRUE(shows(shown, "Syntax error in equation : equation for a b c d e f g h i j k"));
  EXPECT_TRUE(shows(shown, "number of atoms in equation larger than 10"));
  EXPECT_TRUE(shows(shown, "delimiter \":\" or \"%\" not found"));
  EXPECT_TRUE(shows(shown, "Syntax error in equation : equation for C1 atoms"));
  EXPECT_TRUE(shows(shown, "\"equation\" will be skipped because of syntactic error"));
  ASSERT_EQ(equation.NEq, 6);
  // The delimiter sets the flag: ":" gives 0 and "%" gives 1.
  EXPECT_EQ(equation.EqOrthoFlag(1), 0);
  EXPECT_EQ(equation.EqOrthoFlag(2), 1);
  EXPECT_FLOAT_EQ(equation.EqCoef(1, 2), 0.5f);
  // Entry 3 comes from the line after a bare "equation :", so the text may continue on the next
  // line.
  EXPECT_EQ(used(equation.EqIndAtom(1, 3)), "O1");
  // One copy per C atom, in the atoms' order, with the names put in.
  const char* cs[] = {"C1", "C2", "C3"};
  // The copies follow the three plain equations, hence entries 4 to 6.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(used(equation.EqDepAtom(4 + i)), cs[i]);
    EXPECT_EQ(used(equation.EqIndAtom(1, 4 + i)), cs[i]);
    EXPECT_FLOAT_EQ(equation.EqConst(4 + i), 0.25f);
    // The trailing +0.25 goes into the constant and is not counted as a term.
    EXPECT_EQ(equation.EqNInd(4 + i), 1);
  }
}

// The mask is expanded over molecule positions in place of atoms. Twenty positions bring in
// two-digit numbers, so names of different lengths, from Mol#1 to Mol#20, are covered.
TEST_F(RefineLists, EquationForMoleculePositions) {
  modeltest::addmolecule("Mol", 0, 1, {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                       {}, {}, {}, {}});
  const std::string shown = readblock("equation for Mol* : aimol[Mol*]=0.5\n");
  EXPECT_EQ(shown, "");
  ASSERT_EQ(equation.NEq, 20);
  EXPECT_EQ(used(equation.EqDepAtom(1)), "Mol#1");
  EXPECT_EQ(used(equation.EqDepAtom(20)), "Mol#20");
}

TEST_F(RefineLists, EquationLimit) {
  std::string lines;
  // The right-hand side is the running number, so the message can be matched to the 501st line,
  // the first that no longer fits.
  for (int i = 1; i <= 501; ++i) lines += "equation : x[c1]=" + std::to_string(i) + "\n";
  const std::string shown = readblock(lines);
  EXPECT_EQ(equation.NEq, 500);
  EXPECT_TRUE(shows(shown, "the number of equations exceeds the limit"));
  EXPECT_TRUE(shows(shown, "The omitted equation : equation : x[c1]=501"));
}

// The five entries come from four lines: "mod" gives one entry per atom, "value" keeps x[c1] and
// rejects ab, the plain form gives y[C2], and "ind" keeps scale1 and rejects the unclosed x[C1. A
// wrong name therefore does not discard the good names beside it.
TEST_F(RefineLists, Fixed) {
  const std::string shown = readblock(
      "fixed mod c1 o1\n"
      "fixed value 0.25 x[c1] ab\n"
      "fixed y[c2]\n"
      "fixed ind x[C1 scale1\n"
      "fixed x4 x[c3]\n"
      "fixed x4 o1 y\n"
      "fixed pol c1\nfixed pol c2\nfixed pol c3\nfixed pol o1\nfixed pol c4\nfixed pol c5\n"
      "fixed all\n");
  EXPECT_TRUE(shows(shown, "syntax error in the \"fixed\" keyword"));
  EXPECT_TRUE(shows(shown, "wrong parameter name : x[C1"));
  EXPECT_TRUE(shows(shown, "wrong parameter name : ab"));
  EXPECT_TRUE(shows(shown, "\"fixed\" will be skipped because of syntactic error"));
  std::string sc1 = "scale1";
  // The index is looked up by name and not written as a number, so the test does not depend on the
  // order of the parameter table.
  const int sc1index = kterasc(sc1);
  struct Entry {
    int code;
    const char* atom;
    const char* par;
    int index;
    float value;
  };
  const Entry want[] = {{5, "C1", "", 0, 0.f}, {5, "O1", "", 0, 0.f}, {-2, "C1", "x", 0, 0.25f},
                        {-1, "C2", "y", 0, 0.f}, {-1, "", "", sc1index, 0.f}};
  ASSERT_EQ(drzje.NFixed, 5) << shown;
  for (int i = 0; i < 5; ++i) {
    // This array is counted from 0, unlike the accessor functions used below, which count from 1.
    const FixedEntry& f = drzje.Fixed[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.FixedCode, want[i].code) << i;
    EXPECT_EQ(used(f.FixedAtom), want[i].atom) << i;
    EXPECT_EQ(used(f.FixedPar), want[i].par) << i;
    EXPECT_EQ(f.FixedIndex, want[i].index) << i;
    EXPECT_FLOAT_EQ(f.FixedValue, want[i].value) << i;
  }
  // If the lookup gave 0, the index check in the loop would pass without proving anything.
  EXPECT_NE(sc1index, 0);
  // Six "pol" lines are given and five are kept. The fifth in input order is C4, so it is C5 that
  // finds no room.
  EXPECT_EQ(drzje.NPol, 5);
  EXPECT_EQ(used(drzje.PolName(5)), "C4");
  EXPECT_EQ(drzje.PolFlag(5), 1);
  EXPECT_EQ(drzje.NX4, 2);
  EXPECT_EQ(used(drzje.X4Atom(1)), "C3");
  EXPECT_EQ(used(drzje.X4Par(1)), "x");
  // The code tells the two forms apart: 2 for a parameter given with its atom, as in x[c3], and 3
  // for an atom name followed by a separate word.
  EXPECT_EQ(drzje.X4Code(1), 2);
  EXPECT_EQ(used(drzje.X4Atom(2)), "O1");
  EXPECT_EQ(drzje.X4Code(2), 3);
}

TEST_F(RefineLists, DontuseAndScale) {
  std::string lines =
      "dontuse hk : h=2n\n"
      "dontuse 0kl k+l=2n+1 except l=4n\n"
      "dontuse h0l 7h=2n\n"
      "dontuse hx l=2n\n"
      "dontuse hkl\n"
      "dontuse hkl l=2n other l=4n\n"
      "scale 2 for h0 h=2n\n"
      "scale 1 for hkl l=2n\nscale 7 for hkl l=2n\nscale 2 hkl l=2n\nscale 3 for hkl 4l=0\n"
      "scale 3 for hkl l=2q\n";
  // Two accepted conditions precede these nine lines, which makes eleven for ten places, so l=11n
  // is the one left out.
  for (int i = 3; i <= 11; ++i) lines += "dontuse hkl l=" + std::to_string(i) + "n\n";
  // One accepted scale line comes before these ten, so h=2n becomes entry 2, h=10n entry 10, and
  // h=11n is omitted.
  for (int i = 2; i <= 11; ++i) lines += "scale 4 for hkl : h=" + std::to_string(i) + "n\n";
  const std::string shown = readblock(lines);
  EXPECT_TRUE(shows(shown, "the number of acceptance conditions exceeds the limit"));
  EXPECT_TRUE(shows(shown, "The omitted condition : dontuse hkl l=11n"));
  EXPECT_TRUE(shows(shown, "the number of scaling conditions exceeds the limit"));
  EXPECT_TRUE(shows(shown, "The omitted condition : scale 4 for hkl : h=11n"));
  ASSERT_EQ(pryc.NDontuse, 10);
  // The group is filled with zeros to six indices. The use flags below are set for h and k, which
  // are free in "hk", and clear for l.
  EXPECT_EQ(used(pryc.DontuseGroup(1)), "hk0000");
  EXPECT_EQ(pryc.DontuseUse(1, 1), 1);
  EXPECT_EQ(pryc.DontuseUse(2, 1), 1);
  EXPECT_EQ(pryc.DontuseUse(3, 1), 0);
  EXPECT_EQ(pryc.DontuseMod(1), 2);
  EXPECT_EQ(pryc.DontuseHasExcept(1), 0);
  EXPECT_EQ(used(pryc.DontuseGroup(2)), "0kl000");
  EXPECT_EQ(pryc.DontuseUse(1, 2), 0);
  EXPECT_EQ(pryc.DontuseHasExcept(2), 1);
  // From "2n+1 except l=4n": the constant 1 belongs to the main condition and the modulus 4 to the
  // exception.
  EXPECT_EQ(pryc.DontuseConst(2), 1);
  EXPECT_EQ(pryc.DontuseExMod(2), 4);
  // Entry 3 is already the first generated line, which shows that the four lines between took no
  // place.
  EXPECT_EQ(used(pryc.DontuseCond(3)), "l=3n");
  ASSERT_EQ(scale.NScaleCond, 10);
  EXPECT_EQ(scale.ScaleNo(1), 2);
  // The scale group "h0" is filled to three indices here, not to six as for dontuse.
  EXPECT_EQ(used(scale.ScaleGroup(1)), "h00");
  EXPECT_EQ(scale.ScaleUse(1, 1), 1);
  EXPECT_EQ(scale.ScaleUse(2, 1), 0);
  EXPECT_EQ(scale.ScaleNo(2), 4);
  EXPECT_EQ(scale.ScaleMod(2), 2);
  EXPECT_EQ(scale.ScaleMod(10), 10);
}

}  // namespace
