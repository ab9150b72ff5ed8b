// Centring vectors from the lattice symbol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/ctilatt.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// Tests how ctilatt turns a lattice symbol into centring vectors, including the internal
// components that digits after the letter add in superspace. Each case resets the symmetry to its
// own dimension, stores the symbol padded to four characters, calls ctilatt and compares the
// vectors from the second one on. A second test feeds symbols that must be refused and checks that
// the earlier centring survives.
struct LattCase {
  std::string symbol;
  int ndim;
  std::vector<std::vector<float>> vectors;  // 2.. in order, NDim components
};

constexpr float h = 0.5f;

TEST(Ctilatt, VectorsOfEveryLetter) {
  const float t1 = 1.f / 3.f, t2 = 2.f / 3.f;
  const std::vector<LattCase> cases = {
      {"P", 3, {}},
      {"A", 3, {{0, h, h}}},
      {"B", 3, {{h, 0, h}}},
      {"c", 3, {{h, h, 0}}},  // lower case is accepted
      {"I", 3, {{h, h, h}}},
      {"R", 3, {{t2, t1, t1}, {t1, t2, t2}}},
      {"F", 3, {{0, h, h}, {h, 0, h}, {h, h, 0}}},
      {"F2", 4, {{0, h, h, h}, {h, 0, h, 0}, {h, h, 0, h}}},
      {"F1", 4, {{0, h, h, 0}, {h, 0, h, h}, {h, h, 0, h}}},
      {"F3", 4, {{0, h, h, h}, {h, 0, h, h}, {h, h, 0, 0}}},
      {"F0", 4, {{0, h, h, 0}, {h, 0, h, 0}, {h, h, 0, 0}}},
      {"C1", 4, {{h, h, 0, h}}},
      {"C0", 4, {{h, h, 0, 0}}},
      {"I01", 5, {{h, h, h, 0, h}}},
      {"A1", 5, {{0, h, h, 0, h}}},
      {"A01", 5, {{0, h, h, 0, h}}},
      {"B110", 6, {{h, 0, h, h, h, 0}}},
      {"C 1", 4, {{h, h, 0, h}}},   // blanks inside the digits are ignored
      {"R11", 5, {{t2, t1, t1, 0, 0}, {t1, t2, t2, 0, 0}}},  // R ignores the digits
      {"P11", 5, {}},
      {"I12", 3, {{h, h, h}}},  // no internal coordinates, no digits used
  };
  for (const LattCase& c : cases) {
    SCOPED_TRACE(c.symbol);
    freshsymmetry(c.ndim);
    symm.LatticeSymbol = c.symbol;
    symm.LatticeSymbol.resize(4, ' ');
    ctilatt(0);
    EXPECT_EQ(units.ErrFlag, 0);
    // Vector 1 is the zero vector and is not listed in the table, hence the + 1 here and the iv -
    // 2 below.
    ASSERT_EQ(symm.NLattVec, static_cast<int>(c.vectors.size()) + 1);
    for (int i = 1; i <= c.ndim; ++i) EXPECT_EQ(symm.CentrVec(i, 1, 1, 1), 0.f);
    for (int iv = 2; iv <= symm.NLattVec; ++iv)
      for (int i = 1; i <= c.ndim; ++i)
        EXPECT_EQ(symm.CentrVec(i, iv, 1, 1), c.vectors[iv - 2][i - 1]) << "vector " << iv << " component " << i;
    EXPECT_EQ(static_cast<unsigned char>(symm.LatticeSymbol[0]),
              static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c.symbol[0]))));
    consolecapturestop();
  }
}

TEST(Ctilatt, WrongSymbolsLeaveTheCentringAlone) {
  for (const std::string symbol : {"X   ", "Q   ", "C#  ", "    ", "I-1 "}) {
    SCOPED_TRACE(symbol);
    freshsymmetry(4);
    symm.NLattVec = 2;
    // The value 0.25 occurs in none of the accepted lattices, so an overwritten vector would be
    // noticed.
    symm.CentrVec(1, 2, 1, 1) = 0.25f;
    symm.LatticeSymbol = symbol;
    ctilatt(0);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_EQ(symm.NLattVec, 2);
    EXPECT_EQ(symm.CentrVec(1, 2, 1, 1), 0.25f);
    const std::string shown = consolecapturestop();
    std::string expected = "wrong lattice specification : " + symbol;
    // Trailing blanks are cut before the search. For the blank symbol only the fixed text up to
    // the colon remains.
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
  }
}

}  // namespace
