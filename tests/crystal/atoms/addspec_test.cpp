/*
 * Checks how a too wide sawtooth atom is split into two, and the two list operations tested beside
 * it: moving a run of slots and copying one atom's record. The tests work on the global blocks
 * cm4, csm4 and baskeys, so each one first rebuilds the atom list with structure() and then
 * overwrites chosen slots. Names, coordinates and XDist differ from slot to slot, which shows
 * afterwards where an atom came from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/symms.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

void structure(int natoms) {
  sitesreset(4);
  sitescell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  ASSERT_TRUE(sitesop("x1 x2 x3 x4"));
  for (int a = 1; a <= natoms; ++a) {
    sitesatom("A" + std::to_string(a), 0.01f * a, 0.02f * a, 0.03f * a);
    // A tag of the original slot: 103 found in slot 4 means that old atom 3 has moved there.
    cm4.XDist(1, a) = 100.f + a;
  }
  sitesdone();
}

// Turns slot a, already made by structure(), into a sawtooth atom. The width sits in the cosine
// terms of the last position wave, here wave 2, and the other values are markers to be found again
// in the split copy.
void sawtooth(int a, const std::string& name, float width) {
  std::string n = name;
  n.resize(8, ' ');
  cm4.Atom(a) = n;
  cm4.ModFun(a, 2) = 1;
  cm4.NWave(a, 2) = 2;
  cm4.PosSin(1, 1, a) = 0.011f;
  cm4.PosSin(3, 2, a) = 0.05f;
  cm4.PosCos(1, 2, a) = 0.3f;
  cm4.PosCos(2, 2, a) = width;
  csm4.sPosCos(2, 2, a) = 0.002f;
  cm4.NWave(a, 1) = 1;
  cm4.A0(a) = 0.7f;
  cm4.OccSin(1, a) = 0.04f;
  cm4.Phason(a) = 0.2f;
}

std::vector<std::string> names() {
  std::vector<std::string> v;
  for (int a = 1; a <= cm4.NAtAll; ++a) v.push_back(cm4.Atom(a));
  return v;
}

}  // namespace

// Widths 1.5 and 1.2 each add a slot, so four atoms become six: old 2 fills slots 2 and 3, old 3
// moves to 4, old 4 fills 5 and 6. The new half has ModFun -1 and a primed name; an
// eight-character name gives up its last character for the prime.
TEST(Addspec, SplitsOnlySawtoothWiderThanOnePeriod) {
  structure(4);
  sawtooth(2, "Na1", 1.5f);
  sawtooth(3, "Ca123456", 1.0f);  // exactly one period stays whole
  sawtooth(4, "Ca123456", 1.2f);
  addspec();
  EXPECT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(cm4.NAtAll, 6);
  const std::vector<std::string> expected = {"A1      ", "Na1     ", "Na1'    ", "Ca123456",
                                             "Ca123456", "Ca12345'"};
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(cm4.ModFun(2, 2), 1);
  EXPECT_EQ(cm4.ModFun(3, 2), -1);
  EXPECT_EQ(cm4.ModFun(6, 2), -1);
  EXPECT_EQ(cm4.PosCos(2, 2, 3), 1.5f);
  EXPECT_EQ(csm4.sPosCos(2, 2, 3), 0.002f);
  EXPECT_EQ(cm4.PosSin(1, 1, 3), 0.011f);
  EXPECT_EQ(cm4.A0(3), 0.7f);
  EXPECT_EQ(cm4.OccSin(1, 3), 0.04f);
  EXPECT_EQ(cm4.Phason(3), 0.2f);
  EXPECT_EQ(cm4.AtX(1, 3), cm4.AtX(1, 2));
  // The shifted atom keeps its XDist: old atom 3 is now slot 4.
  EXPECT_EQ(cm4.XDist(1, 4), 103.f);
  // The new half also has the XDist of its source, although atcopy by itself leaves XDist alone.
  EXPECT_EQ(cm4.XDist(1, 3), 102.f);
  EXPECT_EQ(cm4.XDist(1, 5), 104.f);
  EXPECT_EQ(cm4.XDist(1, 6), 104.f);
  // specat ran over the longer list.
  EXPECT_EQ(symms.SiteMult(6), 1.f);
}

// With MaxAtAll atoms in the list, the one wide sawtooth has no slot for its second half.
TEST(Addspec, FullListIsAnErrorAndLeavesItUnchanged) {
  structure(MaxAtAll);
  sawtooth(7, "Na1", 1.5f);
  const std::vector<std::string> before = names();
  addspec();
  const std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(cm4.NAtAll, MaxAtAll);
  EXPECT_EQ(names(), before);
  EXPECT_NE(out.find("500"), std::string::npos) << out;
}

// The order of the copies: nothing is overwritten before it is copied.
TEST(Atsun, MovesRunsUpAndDown) {
  // The runs overlap their targets. Moving 3-5 to 4-6 in ascending order would spread A3 over
  // slots 4, 5 and 6; moving 4-6 to 3-5 in descending order would spread A6 in the same way.
  struct Case {
    int first, last, target;
    std::vector<std::string> expected;
  } cases[] = {{3, 5, 4, {"A1", "A2", "A3", "A3", "A4", "A5", "A7"}},
               {4, 6, 3, {"A1", "A2", "A4", "A5", "A6", "A6", "A7"}}};
  for (const auto& c : cases) {
    structure(7);
    atsun(c.first, c.last, c.target);
    for (int a = 1; a <= 7; ++a) {
      std::string n = c.expected[a - 1];
      n.resize(8, ' ');
      EXPECT_EQ(cm4.Atom(a), n) << "slot " << a;
    }
    EXPECT_EQ(cm4.AtX(1, c.target), 0.01f * c.first);
  }
}

TEST(Atcopy, CopiesTheRecordByItsCounts) {
  structure(2);
  baskeys.MultipoleModel = 0;
  Cm4& c = cm4;
  c.AdpType(1) = 4;  // up to the fourth-rank tensor
  c.C3(10, 1) = 0.3f;
  c.D4(15, 1) = 0.4f;
  c.E5(1, 1) = 0.5f;
  // The second index of NWave picks the parameter: 1 occupation, 2 position, 3 AdpSin, 5 D4Cos.
  c.NWave(1, 3) = 1;
  c.AdpSin(6, 1, 1) = 0.6f;
  c.AdpSin(1, 2, 1) = 9.f;  // beyond the wave count: not copied
  c.NWave(1, 5) = 1;
  c.D4Cos(15, 1, 1) = 0.45f;
  c.Beta(4, 1) = 0.01f;
  csm4.sBeta(4, 1) = 0.001f;
  c.MultOrder(1) = 2;
  c.OrthoSel(1) = 3;
  c.AtParFirst(1) = 27041;
  c.AtParCount(1) = 13;
  c.Phason(1) = 0.7f;
  c.XDist(1, 2) = -5.f;
  c.AdpExtra(1) = 1;
  c.AtX4(3, 1) = 0.375f;
  csm4.sAi(1) = 0.02f;
  c.AtLocAxes(1) = "XZ";
  c.AtLocMat(3, 3, 1) = -1.f;
  c.AtRfree(1) = 0.04f;
  atcopy(1, 2);
  EXPECT_EQ(c.AdpExtra(2), 1);
  EXPECT_EQ(c.AtX4(3, 2), 0.375f);
  EXPECT_EQ(csm4.sAi(2), 0.02f);
  EXPECT_EQ(c.AtLocAxes(2), "XZ");
  EXPECT_EQ(c.AtLocMat(3, 3, 2), -1.f);
  EXPECT_EQ(c.AtRfree(2), 0.04f);
  EXPECT_EQ(c.Atom(2), c.Atom(1));
  EXPECT_EQ(c.C3(10, 2), 0.3f);
  EXPECT_EQ(c.D4(15, 2), 0.4f);
  EXPECT_EQ(c.E5(1, 2), 0.f);  // AdpType 4 stops before rank 5
  EXPECT_EQ(c.AdpSin(6, 1, 2), 0.6f);
  EXPECT_EQ(c.AdpSin(1, 2, 2), 0.f);
  EXPECT_EQ(c.D4Cos(15, 1, 2), 0.45f);
  EXPECT_EQ(csm4.sBeta(4, 2), 0.001f);
  EXPECT_EQ(c.MultOrder(2), 2);
  EXPECT_EQ(c.OrthoSel(2), 3);
  EXPECT_EQ(c.AtParFirst(2), 27041);
  EXPECT_EQ(c.AtParCount(2), 13);
  EXPECT_EQ(c.Phason(2), 0.7f);  // the atom has waves
  EXPECT_EQ(c.XDist(1, 2), -5.f);  // not part of the record

  // Multipole atom without waves: kappas and the populations up to MultOrder^2.
  structure(2);
  baskeys.MultipoleModel = 1;
  // Order 3 gives 3 * 3 = 9 populations, so the ninth is copied and the tenth is not.
  c.MultOrder(1) = 3;
  c.Kappa(1) = 1.02f;
  c.KappaP(1) = 0.98f;
  c.MultPop(9, 1) = 0.09f;
  c.MultPop(10, 1) = 0.1f;
  atcopy(1, 2);
  EXPECT_EQ(c.Kappa(2), 1.02f);
  EXPECT_EQ(c.KappaP(2), 0.98f);
  EXPECT_EQ(c.MultPop(9, 2), 0.09f);
  EXPECT_EQ(c.MultPop(10, 2), 0.f);
  // The switch is global and would otherwise stay on for tests run later in the same process.
  baskeys.MultipoleModel = 0;
}
