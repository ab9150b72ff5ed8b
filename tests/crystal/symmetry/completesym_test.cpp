// Closure of groups, reduction of pure translations and the centrosymmetry test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/ctilatt.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/messages/console.h"
#include "crystal/sgtable.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

std::string optext(int i) {
  std::string s;
  for (int k = 1; k <= modul.NDim; ++k) {
    std::string c = symm.SymmText(k, i, 1, 1);
    // The components are padded with blanks. For an entirely blank one, find_last_not_of returns
    // npos, npos + 1 wraps to 0, and the whole text is erased.
    c.erase(c.find_last_not_of(' ') + 1);
    s += (k > 1 ? " " : "") + c;
  }
  return s;
}

// The fourth operator is the product of the two generators: its z part -z-1/2 is brought into the
// cell as 1/2-z. It is an inversion away from the origin, and crlcentrosymm accepts it as well.
TEST(Completesym, ClosesTwoGenerators) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z"));
  ASSERT_TRUE(addop("x -y z+1/2"));
  // Preset to a value other than the expected one, so that the check shows completesym has written
  // it.
  int ierr = -1;
  completesym(0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(symm.NSymm, 4);
  EXPECT_EQ(optext(1), "x y z");
  EXPECT_EQ(optext(2), "-x y -z");
  EXPECT_EQ(optext(3), "x -y 1/2+z");
  EXPECT_EQ(optext(4), "-x -y 1/2-z");
  EXPECT_TRUE(crlcentrosymm());
  consolecapturestop();
}

// The third operator has the rotation part of the identity but another translation, which mode 0
// rejects. The list must keep its 3 entries.
TEST(Completesym, PureTranslationIsInconsistentInMode0) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z"));
  ASSERT_TRUE(addop("x y z+1/2"));
  int ierr = 0;
  completesym(0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(symm.NSymm, 3);
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("inconsistent non-primitive translation found:"), std::string::npos);
  EXPECT_NE(shown.find("   0.000   0.000   0.500"), std::string::npos) << shown;
}

// Closure adds -x y 1/2-z, giving 4 operators. Then reducesymmetry turns x y z+1/2 into a second
// centring vector, and the operators that differ by it collapse, leaving 4 / 2 = 2.
TEST(Completesym, PureTranslationBecomesCentringInMode1) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z"));
  ASSERT_TRUE(addop("x y z+1/2"));
  int ierr = 1;
  completesym(1, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(symm.NSymm, 4);
  EXPECT_EQ(optext(4), "-x y 1/2-z");
  reducesymmetry(1);
  EXPECT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(symm.CentrVec(1, 2, 1, 1), 0.f);
  EXPECT_EQ(symm.CentrVec(2, 2, 1, 1), 0.f);
  EXPECT_EQ(symm.CentrVec(3, 2, 1, 1), 0.5f);
  ASSERT_EQ(symm.NSymm, 2);
  EXPECT_EQ(optext(1), "x y z");
  EXPECT_EQ(optext(2), "-x y -z");
  EXPECT_EQ(symm.SymmRot3(1, 1, 2, 1, 1), -1.f);  // the 3 x 3 block is remade
  EXPECT_EQ(symm.SymmRot3(2, 2, 2, 1, 1), 1.f);
  consolecapturestop();
}

// With the inversion implied a product (W, t) also brings (W, -t); the order of the list shows
// that the second candidate is appended right after the first.
TEST(Completesym, SecondCandidateWithImpliedInversion) {
  for (int icentro : {2, 1}) {
    SCOPED_TRACE(icentro);
    freshsymmetry(3);
    symm.ICentro = icentro;
    ASSERT_TRUE(addop("x y z"));
    ASSERT_TRUE(addop("x y z+1/4"));
    int ierr = 1;
    completesym(1, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(symm.NSymm, 4);
    // The translation 3/4 is -1/4 brought into the cell. It can come before 1/2 = 1/4 + 1/4 only
    // if the negated translation of x y z+1/4 is tried; without the implied inversion it has to
    // wait for 1/2 + 1/4.
    EXPECT_EQ(optext(3), icentro == 1 ? "x y 3/4+z" : "x y 1/2+z");
    EXPECT_EQ(optext(4), icentro == 1 ? "x y 1/2+z" : "x y 3/4+z");
    reducesymmetry(1);
    // Both orders end in the same group: translations 0, 1/4, 1/2 and 3/4 become four centring
    // vectors over the identity alone.
    EXPECT_EQ(symm.NSymm, 1);
    EXPECT_EQ(symm.NLattVec, 4);
    consolecapturestop();
  }
}

// A shear generates matrices without end: the list stops at the limit with the count back.
TEST(Completesym, LimitOf1920Operators) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("x+y y z"));
  int ierr = 0;
  // Powers of the shear are x+2y, x+3y and so on, each a new matrix, so only the size limit ends
  // the closure. Afterwards the count must be 2 again, with none of the generated operators kept.
  completesym(0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(symm.NSymm, 2);
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("the number of symmetry operators exceeds the limit"), std::string::npos);
  EXPECT_NE(shown.find("check used symbol"), std::string::npos);
}

TEST(Reducesymmetry, RefusesMoreThan32CentringVectors) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("x y z+1/2"));
  ASSERT_TRUE(addop("x+1/2 y z"));
  // Two pure translations on top of 31 vectors would make 33. One alone would still fit, so the
  // unchanged counts below show that a refusal does not leave the first one moved over.
  symm.NLattVec = 31;
  reducesymmetry(1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(symm.NLattVec, 31);
  EXPECT_EQ(symm.NSymm, 3);
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("maximun number of 32 centring vectors exceeded"), std::string::npos) << shown;
}

TEST(Crlcentrosymm, InversionStoredOrImplied) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z"));
  EXPECT_FALSE(crlcentrosymm());
  // The same two operators pass once ICentro is 1, as the inversion is then implied; with 2 it has
  // to be in the list, and its translation need not be zero.
  symm.ICentro = 1;
  EXPECT_TRUE(crlcentrosymm());
  symm.ICentro = 2;
  ASSERT_TRUE(addop("-x -y -z+1/2"));
  EXPECT_TRUE(crlcentrosymm());
  consolecapturestop();
}

// Closes gemmi's Hall generators of one setting; with icentro 1 the inversion through the
// origin is left out and implied. Compares the group with gemmi's operations.
void closeandcompare(const RefSetting& s, int icentro, bool fromletter) {
  freshsymmetry(3);
  if (fromletter) {
    std::string hall = s.hall;
    // A Hall symbol may begin with a minus sign, in which case the lattice letter is the second
    // character.
    symm.LatticeSymbol = std::string(1, hall[0] == '-' ? hall[1] : hall[0]) + "   ";
    ctilatt(0);
    ASSERT_EQ(units.ErrFlag, 0);
  } else {
    setrefcentring(s);
  }
  symm.ICentro = icentro;
  for (const RefOp& op : s.gens) {
    bool minusidentity = op.tran[0] == 0 && op.tran[1] == 0 && op.tran[2] == 0;
    // Indices 0, 4 and 8 are the diagonal. An inversion with a non-zero translation does not match
    // and is still added as a generator.
    for (int k = 0; k < 9; ++k) minusidentity = minusidentity && op.rot[k] == (k % 4 == 0 ? -1 : 0);
    if (icentro == 1 && minusidentity) continue;
    addrefop(op);
  }
  int ierr = 0;
  completesym(0, ierr);
  ASSERT_EQ(ierr, 0);
  // The factor 3 - ICentro is 2 with an implied inversion and 1 without: 2 stored operators,
  // implied inversion and a primitive lattice make order 4. The sets below would swallow a
  // duplicate operator, so this count is what reveals one.
  EXPECT_EQ(symm.NSymm * (3 - symm.ICentro) * symm.NLattVec, s.order);
  std::set<std::vector<int>> ours, theirs;
  for (int i = 1; i <= symm.NSymm; ++i) {
    ours.insert(opkey(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1)));
    if (icentro == 1) ours.insert(invertedkey(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1)));
  }
  for (const RefOp& op : s.ops) {
    float r[9], t[3];
    for (int i = 1; i <= 3; ++i) {
      // The reference rotation is stored by rows and its translation in 24ths; opkey takes the
      // column order and fractions of the symmetry arrays.
      for (int j = 1; j <= 3; ++j) r[(j - 1) * 3 + i - 1] = static_cast<float>(op.rot[(i - 1) * 3 + j - 1]);
      t[i - 1] = static_cast<float>(op.tran[i - 1]) / 24.f;
    }
    theirs.insert(opkey(r, t));
  }
  EXPECT_EQ(ours, theirs);
  for (int i = 1; i <= symm.NSymm; ++i) {
    std::string text = optext(i);
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
  }
}

// Whether ctilatt of the Hall lattice letter gives gemmi's centring vectors.
bool letterfits(const RefSetting& s) {
  freshsymmetry(3);
  const char letter = s.hall[0] == '-' ? s.hall[1] : s.hall[0];
  if (std::string("PABCIRF").find(letter) == std::string::npos) return false;
  symm.LatticeSymbol = std::string(1, letter) + "   ";
  ctilatt(0);
  std::set<std::vector<int>> ours, theirs;
  for (int iv = 1; iv <= symm.NLattVec; ++iv) {
    std::vector<int> v;
    // Rounding to whole 24ths makes thirds exact, as 1/3 becomes 8, so the vectors can be compared
    // as integers.
    for (int i = 1; i <= 3; ++i) v.push_back(static_cast<int>(std::lround(symm.CentrVec(i, iv, 1, 1) * 24.f)));
    ours.insert(v);
  }
  for (const auto& c : s.cen) theirs.insert(c);
  consolecapturestop();
  // Sets hide repeated vectors, so the counts are compared too.
  return ours == theirs && static_cast<int>(s.cen.size()) == symm.NLattVec;
}

// Each setting is closed with the reference centring vectors, again with those from its lattice
// letter where they agree, and a third time with the inversion implied where loadgroup can store
// it that way.
TEST(Completesym, HallGeneratorsOfEverySettingGiveGemmisGroup) {
  const auto& table = sgtable();
  ASSERT_EQ(table.size(), 559u);
  int byletter = 0, centro = 0;
  for (const RefSetting& s : table) {
    SCOPED_TRACE(s.hall);
    closeandcompare(s, 2, false);
    consolecapturestop();
    if (letterfits(s)) {
      ++byletter;
      closeandcompare(s, 2, true);
      consolecapturestop();
    }
    if (loadgroup(s, 1)) {
      ++centro;
      consolecapturestop();
      closeandcompare(s, 1, false);
    }
    consolecapturestop();
    // A failed ASSERT in closeandcompare leaves only that helper, so the loop has to stop itself
    // at the first bad setting.
    if (HasFailure()) break;
  }
  // Every setting whose Hall letter is one of P A B C I R F keeps gemmi's centring with it.
  EXPECT_GT(byletter, 500);
  EXPECT_GT(centro, 150);
}

}  // namespace
