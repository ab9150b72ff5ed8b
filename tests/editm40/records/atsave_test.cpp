// Atom and molecule records: the atom save area, molecule moves, deletion of empty molecules
// and of orthogonalisation definitions, position names.
#include <gtest/gtest.h>

#include <cmath>

#include "editm40/records/atsave.h"
#include "editm40/records/setmolname.h"
#include "editm40/em40scratch.h"

using namespace vorn;
using namespace em40test;

namespace {

// Each test starts from a reset model in four dimensions. SetUp runs before the test body, so a
// test that needs another dimension sets NDim itself afterwards, before it adds atoms.
class AtomRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmodel();
    modul.NDim = 4;
  }
};

TEST_F(AtomRecords, SavedAtomRestoredIntoAnotherSlot) {
  addatom(1, "O1", 2, 0, 0, {0, 2, 3, 0, 0, 0, 0});
  addatom(2, "C2", 1, 0, 0);
  addatom(3, "C3", 2, 0, 0, {1, 0, 0, 0, 0, 0, 0});
  addatom(4, "C4", 1, 0, 0);
  for (int w = 1; w <= 3; ++w)
    for (int c = 1; c <= 6; ++c) {
      if (w <= 2 && c <= 3) {
        cm4.PosSin(c, w, 1) = 0.01f * (w + c);
        csm4.sPosCos(c, w, 1) = 0.001f * (w + c);
      }
      cm4.AdpCos(c, w, 1) = 0.002f * (w * c);
      csm4.sAdpSin(c, w, 1) = 0.0002f * (w * c);
    }
  cm4.AtX(2, 1) = 0.3f;
  csm4.sAtX(2, 1) = 0.004f;
  cm4.Phason(1) = 0.5f;
  // Since 7k and k leave the same remainder by 3, keys 1, 4, 7 and so on are set. Neighbouring
  // keys therefore differ, and keys restored one place off would not compare equal.
  for (int k = 0; k < cm4.AtParCount(1); ++k) keys.Key(cm4.AtParFirst(1) + k) = (k * 7) % 3 == 1;
  const std::vector<int> keys1 = keysof(1);
  // Must be read before the restore: slot 3 then takes a record of another length, and the start
  // of the record behind it changes.
  const int first4 = cm4.AtParFirst(4);
  // With 0 as second argument atsave copies the atom into the save area; with 1 it writes the
  // saved atom into the given slot. Slot 3 held one occupational wave and must end with none, so
  // its old contents may not show through.
  atsave(1, 0);
  atsave(3, 1);
  EXPECT_EQ(usedpart(cm4.Atom(3)), "O1");
  EXPECT_EQ(cm4.NWave(3, 1), 0);
  EXPECT_EQ(cm4.NWave(3, 2), 2);
  EXPECT_EQ(cm4.NWave(3, 3), 3);
  EXPECT_EQ(keysof(3), keys1);
  for (int w = 1; w <= 3; ++w)
    for (int c = 1; c <= 6; ++c) {
      if (w <= 2 && c <= 3) {
        EXPECT_EQ(cm4.PosSin(c, w, 3), cm4.PosSin(c, w, 1));
        EXPECT_EQ(csm4.sPosCos(c, w, 3), csm4.sPosCos(c, w, 1));
      }
      EXPECT_EQ(cm4.AdpCos(c, w, 3), cm4.AdpCos(c, w, 1));
      EXPECT_EQ(csm4.sAdpSin(c, w, 3), csm4.sAdpSin(c, w, 1));
    }
  EXPECT_EQ(csm4.sAtX(2, 3), 0.004f);
  EXPECT_EQ(cm4.Phason(3), 0.5f);
  // The record behind moved by the change of size.
  EXPECT_EQ(cm4.AtParFirst(4), first4 + cm4.AtParCount(3) - (10 + 3 + 1));
  // The records stay packed: atom 4 starts right where the enlarged record of atom 3 ends, with no
  // gap and no overlap.
  EXPECT_EQ(cm4.AtParFirst(4), cm4.AtParFirst(3) + cm4.AtParCount(3));
}

TEST_F(AtomRecords, MultipoleAtomKeepsItsModel) {
  // Overrides the four dimensions of the fixture. Phason is still filled below and has to survive
  // the copy, although the model has no modulation here.
  modul.NDim = 3;
  addatom(1, "Si1", 2, 1, 4, {}, 1);
  addatom(2, "O2", 1, 0, 0);
  cm4.Kappa(1) = 0.98f;
  cm4.KappaP(1) = 1.1f;
  for (int s = 1; s <= 9; ++s) {
    cm4.MultPop(s, 1) = 0.01f * s;
    csm4.sMultPop(s, 1) = 0.001f * s;
  }
  cm4.A0(1) = 10.f;
  cm4.Phason(1) = 4.f;
  cm4.AtRfree(1) = 1.f;
  cm4.AtLocAtoms(1, 1) = tofield("O2", 27);
  cm4.AtLocAtoms(2, 1) = tofield("0 0 1", 27);
  cm4.AtLocAxes(1) = "xz";
  cm4.AtLocPG(1) = tofield("mm2", 8);
  keys.Key(cm4.AtParFirst(1) + 10) = 0;  // the extra parameter's key
  const std::vector<int> k1 = keysof(1);
  atsave(1, 0);
  // Slot 2 held a plain atom, so its record has to grow to the 24 parameters checked below: 10,
  // one extra and 13 of the multipole part. The atom O2 itself is overwritten, but the copied
  // local-axis text still reads "O2", as it is stored by name.
  atsave(2, 1);
  EXPECT_EQ(cm4.AdpExtra(2), 1);
  EXPECT_EQ(cm4.MultOrder(2), 4);
  EXPECT_EQ(cm4.AtParCount(2), 10 + 1 + 13);
  EXPECT_EQ(keysof(2), k1);
  EXPECT_EQ(cm4.Kappa(2), 0.98f);
  EXPECT_EQ(cm4.KappaP(2), 1.1f);
  for (int s = 1; s <= 9; ++s) {
    EXPECT_EQ(cm4.MultPop(s, 2), 0.01f * s);
    EXPECT_EQ(csm4.sMultPop(s, 2), 0.001f * s);
  }
  EXPECT_EQ(cm4.A0(2), 10.f);
  EXPECT_EQ(cm4.Phason(2), 4.f);
  EXPECT_EQ(cm4.AtRfree(2), 1.f);
  EXPECT_EQ(usedpart(cm4.AtLocAtoms(1, 2)), "O2");
  EXPECT_EQ(cm4.AtLocAxes(2), "xz");
  EXPECT_EQ(usedpart(cm4.AtLocPG(2)), "mm2");
}

// Molecule m filled with values that name it, positions included.
void fillmolecule(int m, int npos) {
  molecp.MolName(m) = tofield("M" + std::to_string(m), 8);
  molecp.NMolPos(m) = npos;
  molecp.NMolAt(m) = m;
  molecp.MolTls(m) = m % 2;
  molecp.MolRefPoint(2, m) = 0.1f * m;
  molecp.PointGroup(m) = tofield("pg" + std::to_string(m), 8);
  molecc.MolPgN(m) = m;
  molecc.MolPgRot(2, 3, m, m) = static_cast<float>(m);
  for (int p = 1; p <= npos; ++p) {
    // Positions of all molecules share one index, twenty places to a molecule: position 2 of
    // molecule 3 is 20 * 2 + 2 = 42. With npos above 20 the values would run into the next
    // molecule.
    const int j = 20 * (m - 1) + p;
    molecp.PosAngles(1, j) = 10.f * m + p;
    molecs.sPosTrans(3, j) = 0.01f * m + p;
    molecp.PosNPos(j) = p;
    molecp.PosRotSin(2, p, j) = 0.5f * m;
    molecp.PosT(4, j) = 0.02f * m;
    molecp.PosParFirst(j) = 1000 * m + p;
    molecp.NPosLoc(j) = 1;
    molecp.PosLocDef(1, 1, j) = tofield("C" + std::to_string(m), 27);
  }
}

std::string describe(int m) {
  std::string s = std::string(usedpart(molecp.MolName(m))) + " " + std::to_string(molecp.NMolPos(m)) + " " +
                  std::to_string(molecp.NMolAt(m)) + " " + std::to_string(molecp.MolTls(m)) + " " +
                  std::to_string(molecp.MolRefPoint(2, m)) + " " + std::string(usedpart(molecp.PointGroup(m))) +
                  " " + std::to_string(molecc.MolPgN(m));
  // Only the positions in use are described, so leftovers behind the last position of a molecule
  // do not count as a difference.
  for (int p = 1; p <= molecp.NMolPos(m); ++p) {
    const int j = 20 * (m - 1) + p;
    s += " | " + std::to_string(molecp.PosAngles(1, j)) + " " + std::to_string(molecs.sPosTrans(3, j)) + " " +
         std::to_string(molecp.PosNPos(j)) + " " + std::to_string(molecp.PosRotSin(2, p, j)) + " " +
         std::to_string(molecp.PosT(4, j)) + " " + std::to_string(molecp.PosParFirst(j)) + " " +
         std::string(usedpart(molecp.PosLocDef(1, 1, j)));
  }
  return s;
}

TEST_F(AtomRecords, MoleculeMovesLoseNothing) {
  struct Case {
    int first, last, target;
  };
  // Both runs overlap their target. Moving 3-5 to 4-6 overwrites 4 and 5, which are sources too,
  // so copying has to start from the last molecule; moving 4-6 to 3-5 needs the opposite order.
  for (const Case c : {Case{3, 5, 4}, Case{4, 6, 3}}) {
    resetmodel();
    // The position counts run 2, 3, 1, 2, 3, 1, 2, so every molecule moved lands on one with
    // another number of positions.
    for (int m = 1; m <= 7; ++m) fillmolecule(m, m % 3 + 1);
    std::vector<std::string> before;
    // Taken before the move, because the overlap destroys some of the sources.
    for (int m = 1; m <= 7; ++m) before.push_back(describe(m));
    molsun(c.first, c.last, c.target);
    for (int s = c.first; s <= c.last; ++s) {
      const int d = c.target + s - c.first;
      EXPECT_EQ(describe(d), before[static_cast<std::size_t>(s - 1)]) << c.first << c.last << c.target;
      // The operation index keeps its old number s while the molecule index becomes d, because
      // fillmolecule set operation m of molecule m. The rotation is checked here as describe
      // leaves it out.
      EXPECT_EQ(molecc.MolPgRot(2, 3, s, d), static_cast<float>(s));
    }
    // Untouched molecules outside the run and its target.
    EXPECT_EQ(describe(1), before[0]);
    EXPECT_EQ(describe(7), before[6]);
  }
}

TEST_F(AtomRecords, EmptyMoleculesAndTheirDefinitionsGo) {
  for (int m = 1; m <= 4; ++m) fillmolecule(m, 1);
  molecp.NMolec = molecp.NMolecLen = 4;
  molecp.MolPart(1) = molecp.MolPart(2) = molecp.MolPart(3) = molecp.MolPart(4) = 1;
  molecp.NMolecPart(1) = 4;
  molecp.MolName(2) = tofield("Mol1", 8);
  // Three positions make Mol1#1 to Mol1#3 all names of this molecule, so three definitions have to
  // go with it.
  molecp.NMolPos(2) = 3;
  // After molecule 2 is removed the next one takes its number; a loop that simply stepped on would
  // miss it.
  molecp.NMolAt(2) = molecp.NMolAt(3) = 0;  // two empty molecules one after the other
  // The names differ in case from the molecule name on purpose. M3 has a single position and so is
  // named without a number; X1 belongs to no molecule and must stay.
  const char* names[] = {"Mol1#1", "X1", "mol1#2", "MOL1#3", "M3"};
  ortho.NOrtho = 5;
  for (int k = 1; k <= 5; ++k) {
    ortho.OrthoName(k) = tofield(names[k - 1], 12);
    ortho.OrthoX40(k) = 0.1f * k;
  }
  delmol();
  EXPECT_EQ(molecp.NMolec, 2);
  EXPECT_EQ(molecp.NMolecLen, 2);
  EXPECT_EQ(molecp.NMolecPart(1), 2);
  EXPECT_EQ(usedpart(molecp.MolName(1)), "M1");
  EXPECT_EQ(usedpart(molecp.MolName(2)), "M4");
  ASSERT_EQ(ortho.NOrtho, 1);
  EXPECT_EQ(usedpart(ortho.OrthoName(1)), "X1");
  // 0.2 was set for the second definition, so the values moved up together with the name.
  EXPECT_EQ(ortho.OrthoX40(1), 0.2f);
  delor("x9");
  EXPECT_EQ(ortho.NOrtho, 1);
  delor("x1");
  EXPECT_EQ(ortho.NOrtho, 0);
}

TEST(Vecnoro, UnitLengthAndZero) {
  float u[3] = {3.f, 0.f, 4.f};
  vecnoro(u);
  EXPECT_FLOAT_EQ(u[0], 0.6f);
  EXPECT_FLOAT_EQ(u[1], 0.f);
  EXPECT_FLOAT_EQ(u[2], 0.8f);
  // A zero vector has no length to divide by; it must come back as zero, not as NaN.
  float z[3] = {0.f, 0.f, 0.f};
  vecnoro(z);
  EXPECT_EQ(z[0], 0.f);
  EXPECT_FALSE(std::isnan(z[2]));
}

TEST(SetMolName, PositionNames) {
  em40test::resetmodel();
  struct Mol {
    const char* name;
    int npos;
  };
  // The name MOL occurs twice. Each molecule is numbered on its own: one position gives the bare
  // name, several give #1 upwards, so the 1 + 2 + 12 names fill places 1, 2-3 and 4-15.
  const Mol mols[] = {{"MOL", 1}, {"AB", 2}, {"MOL", 12}};
  molecp.NMolecLen = 3;
  for (int m = 1; m <= 3; ++m) {
    molecp.MolName(m) = tofield(mols[m - 1].name, 8);
    molecp.NMolPos(m) = mols[m - 1].npos;
  }
  setmolname();
  ASSERT_EQ(zakl.NMolPosName, 15);
  EXPECT_EQ(usedpart(zakl.MolPosName(1)), "MOL");
  EXPECT_EQ(usedpart(zakl.MolPosName(2)), "AB#1");
  EXPECT_EQ(usedpart(zakl.MolPosName(3)), "AB#2");
  EXPECT_EQ(usedpart(zakl.MolPosName(4)), "MOL#1");
  EXPECT_EQ(usedpart(zakl.MolPosName(15)), "MOL#12");
  // With no molecules the names of the previous call must not remain counted.
  molecp.NMolecLen = 0;
  setmolname();
  EXPECT_EQ(zakl.NMolPosName, 0);
}

}  // namespace
