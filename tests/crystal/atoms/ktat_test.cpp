// Atoms and molecular positions by name: plain look-up, codes of positions, the wildcard run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"

using namespace vorn;

namespace {

std::string field(const std::string& s) { return s + std::string(8 - s.size(), ' '); }

// Independent atoms O1 C1 O2 Mol Ox, one generated atom; model atoms Oa Cb; molecules Mol1
// (3 positions) and M2 (2 positions).
class Ktat : public ::testing::Test {
 protected:
  void SetUp() override {
    resetcm4();
    resetmolecp();
    resetktatmv();
    const char* ind[] = {"O1", "C1", "O2", "Mol", "Ox", "Og"};
    for (int i = 1; i <= 6; ++i) cm4.Atom(i) = field(ind[i - 1]);
    cm4.NAtInd = 5;
    cm4.NAtAll = 6;
    cm4.Atom(501) = field("Oa");
    cm4.Atom(502) = field("Cb");
    cm4.NAtMol = cm4.NAtMolLen = 2;
    molecp.MolName(1) = field("Mol1");
    molecp.MolName(2) = field("M2");
    molecp.NMolPos(1) = 3;
    molecp.NMolPos(2) = 2;
    molecp.NMolec = molecp.NMolecLen = 2;
  }
  std::vector<int> run(const std::string& name, int n, int atomsonly) {
    std::vector<int> codes;
    for (int k = 0; k < 20; ++k) {
      const int c = ktatmv(name, n, atomsonly);
      codes.push_back(c);
      if (c == 0) break;
    }
    return codes;
  }
};

TEST_F(Ktat, PlainLookUp) {
  EXPECT_EQ(ktat(&cm4.Atom(1), 0, "O1"), -1);
  EXPECT_EQ(ktat(&cm4.Atom(1), 5, "c1"), 2);
  EXPECT_EQ(ktat(&cm4.Atom(1), 5, " C1"), -1);
  EXPECT_EQ(ktat(&cm4.Atom(1), 5, "C1      "), 2);
  EXPECT_EQ(ktat(&cm4.Atom(1), 5, "C9"), -1);
  cm4.Atom(4) = field("");
  EXPECT_EQ(ktat(&cm4.Atom(1), 5, ""), 4);
}

TEST_F(Ktat, CodesOfAtomsAndPositions) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"o1", 1},      {"Ox", 5},         {"Og", 0},   {"Cb", 502},  {"M2#3", -23},
      {"M2", -21},    {"M2#", -20},      {"M2#x", 0}, {"Mol1#2", -2}, {"Mol1#", 0},
      {"Mol", 4},     // an atom wins over a molecule of the same name
      {"mol1#1", -1}, {"M3#1", 0},        {"#2", 0},   {"M2# 2", -22},
  };
  for (const auto& c : cases) EXPECT_EQ(ktatmol(c.name), c.code) << c.name;
  // Cut to eight characters: Molecule1#2 searches for an atom named Molecule, then for the
  // molecule Molecule.
  cm4.Atom(5) = field("Molecule");
  EXPECT_EQ(ktatmol("Molecule1#2"), 5);
  cm4.Atom(5) = field("Ox");
  molecp.MolName(2) = field("Molecule");
  EXPECT_EQ(ktatmol("Molecule1#2"), -22);
}

TEST_F(Ktat, WildcardRuns) {
  // Atoms first, then model atoms, then positions in molecule and position order, then 0.
  EXPECT_EQ(run("O*", 5, 0), (std::vector<int>{1, 3, 5, 501, 0}));
  EXPECT_EQ(run("M*", 5, 0), (std::vector<int>{4, -1, -2, -3, -21, -22, 0}));
  EXPECT_EQ(run("M*", 5, 1), (std::vector<int>{4, 0}));
  EXPECT_EQ(run("Mol1#?", 5, 0), (std::vector<int>{-1, -2, -3, 0}));
  EXPECT_EQ(run("o*", 5, 0), (std::vector<int>{0}));  // patterns are case-sensitive
  EXPECT_EQ(run("O*", 6, 1), (std::vector<int>{1, 3, 5, 6, 501, 0}));
}

TEST_F(Ktat, PlainNamesOnceThenZero) {
  EXPECT_EQ(run("o1", 5, 0), (std::vector<int>{1, 0}));
  EXPECT_EQ(run("Og", 6, 0), (std::vector<int>{6, 0}));  // slots 1..n searched
  EXPECT_EQ(run("Og", 5, 0), (std::vector<int>{0}));
  EXPECT_EQ(run("M2#2", 5, 0), (std::vector<int>{-22, 0}));
}

// A new name before the run's 0 continues the old run; a separate generator is independent.
TEST_F(Ktat, RunStateIsShared) {
  EXPECT_EQ(ktatmv("O*", 5, 0), 1);
  EXPECT_EQ(ktatmv("C*", 5, 0), 2);  // still the old run, from slot 2, now matching C*
  EXPECT_EQ(ktatmv("C*", 5, 0), 502);
  EXPECT_EQ(ktatmv("C*", 5, 0), 0);
  AtomNameGenerator own;
  EXPECT_EQ(ktatmv("O*", 5, 0), 1);
  EXPECT_EQ(own.next("O*", 5, 0), 1);
  EXPECT_EQ(own.next("O*", 5, 0), 3);
  EXPECT_EQ(ktatmv("O*", 5, 0), 3);
}

}  // namespace
