// Naming groups from their operators: every record of the space-group table, from gemmi's
// operators of its setting moved to a random origin and shuffled.
#include "crystal/findsmbsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "crystal/basic.h"
#include "crystal/correctforstandardsetting.h"
#include "crystal/ctisym.h"
#include "crystal/normcentr.h"
#include "platform/console.h"
#include "platform/fileunits.h"
#include "platform/worksp.h"
#include "symmsetup.h"

using namespace vorn;

namespace {

// One line of the case file: the expected symbol and number, the Hall symbol that selects the
// operators, the origin shift in quarters of the cell edges, and the seed of the shuffle.
struct Case {
  int record = 0, number = 0;
  std::string symbol, hall;
  int shift[3] = {};
  unsigned seed = 0;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/spgroup_cases.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Case c;
    s >> c.record >> c.number >> c.symbol >> c.hall >> c.shift[0] >> c.shift[1] >> c.shift[2] >> c.seed;
    // The file writes the blanks of a Hall symbol as underscores so that >> reads it as one word;
    // they are restored here because setting compares the whole string.
    for (char& ch : c.hall)
      if (ch == '_') ch = ' ';
    out.push_back(c);
  }
  return out;
}

const RefSetting* setting(const std::string& hall) {
  for (const RefSetting& s : sgtable())
    if (s.hall == hall) return &s;
  return nullptr;
}

void useinstalltable() {
  worksp.InstallDir = std::string(VORN_TEST_DATA) + "/../../";
  worksp.InstallDir.resize(256, ' ');
}

// Cell of the crystal system of the group: the monoclinic angle at the unique axis, 120
// degrees between a and b for trigonal and hexagonal groups.
void setcell(int number, int uniqueaxis) {
  float cell[6] = {7.f, 8.f, 9.f, 90.f, 90.f, 90.f};
  // The angles start at cell[3], so axis 1 sets alpha, axis 2 beta and axis 3 gamma.
  if (number >= 3 && number <= 15) cell[2 + uniqueaxis] = 104.f;
  if (number >= 143 && number <= 194) {
    cell[1] = 7.f;
    cell[5] = 120.f;
  }
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[k - 1];
}

// Origin moved by p: t' = t + R p - p; operators after the first shuffled.
void moveandshuffle(const float* p, unsigned seed) {
  for (int i = 1; i <= symm.NSymm; ++i) {
    float* t = &symm.SymmTrans(1, i, 1, 1);
    const float* r = &symm.SymmRot(1, i, 1, 1);
    // r is stored by columns, so r[a], r[3 + a] and r[6 + a] form row a of the rotation. For an
    // inversion and p = 1/4 along a, the translation changes by -1/4 - 1/4 = -1/2.
    for (int a = 0; a < 3; ++a) t[a] += r[a] * p[0] + r[3 + a] * p[1] + r[6 + a] * p[2] - p[a];
    normcentr(t);
  }
  std::mt19937 gen(seed);
  // Fisher-Yates shuffle that leaves operator 1 in place: for i = 5, gen() % 4 is 0 to 3, so j is
  // 2 to 5. The output of mt19937 is fixed by the standard, so a seed gives the same order on each
  // platform.
  for (int i = symm.NSymm; i > 2; --i) {
    const int j = 2 + static_cast<int>(gen() % static_cast<unsigned>(i - 1));
    for (int k = 1; k <= 36; ++k) std::swap(symm.SymmRot(k, i, 1, 1), symm.SymmRot(k, j, 1, 1));
    for (int k = 1; k <= 6; ++k) std::swap(symm.SymmTrans(k, i, 1, 1), symm.SymmTrans(k, j, 1, 1));
  }
  // SymmRot3 and the operator text did not take part in the swaps, so they are renewed from the
  // shuffled rotations and translations; otherwise they would describe the operators in their old
  // order.
  for (int i = 1; i <= symm.NSymm; ++i) {
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, 1) = symm.SymmRot((b - 1) * 3 + a, i, 1, 1);
    codesym(&symm.SymmRot(1, i, 1, 1), &symm.SymmTrans(1, i, 1, 1), &symm.SymmText(1, i, 1, 1), 0, 15);
  }
}

// Rotations and translations in stored order. The test compares two snapshots exactly, so even a
// reordering of the operators by findsmbsg would show.
std::vector<float> snapshot() {
  std::vector<float> v;
  for (int i = 1; i <= symm.NSymm; ++i) {
    for (int k = 1; k <= 9; ++k) v.push_back(symm.SymmRot(k, i, 1, 1));
    for (int k = 1; k <= 3; ++k) v.push_back(symm.SymmTrans(k, i, 1, 1));
  }
  return v;
}

// The name comes back in a field of 60 blanks and is trimmed on the right. If the field stays
// blank, find_last_not_of gives npos, npos + 1 wraps to 0 and the result is empty.
std::string named() {
  std::string grp(60, ' ');
  findsmbsg(grp, 0, 1);
  return grp.substr(0, grp.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(FindSmbSg, EveryTableRecordFromShiftedShuffledOperators) {
  const std::vector<Case> all = cases();
  ASSERT_EQ(all.size(), 448u);
  int monoclinic = 0;
  int failures = 0;
  for (const Case& c : all) {
    const RefSetting* s = setting(c.hall);
    ASSERT_NE(s, nullptr) << c.hall;
    // Records of the monoclinic groups come as unique axis a, b, c from record 3 on.
    const int axis = c.number >= 3 && c.number <= 15 ? (monoclinic++ % 3) + 1 : 0;
    ASSERT_TRUE(loadgroup(*s, 2));
    useinstalltable();
    setcell(c.number, axis);
    // Cleared so that the value checked at the end of the loop cannot be left over from the
    // previous record.
    symm.CrSystem = 0;
    const float p[3] = {c.shift[0] / 4.f, c.shift[1] / 4.f, c.shift[2] / 4.f};
    moveandshuffle(p, c.seed);
    // Taken after the move and the shuffle, since this is the state findsmbsg has to leave
    // unchanged.
    const std::vector<float> before = snapshot();
    const int nsymm = symm.NSymm, nlatt = symm.NLattVec;
    const std::string got = named();
    const bool ok = got == c.symbol && symm.SpaceGroupNumber == c.number;
    // Only the first 30 mismatches are printed, but failures goes on counting, so the check after
    // the loop gives the full number.
    if (!ok && ++failures <= 30)
      ADD_FAILURE() << "record " << c.record << " " << c.hall << ": got " << got << " ("
                    << symm.SpaceGroupNumber << "), want " << c.symbol << " (" << c.number << ")";
    EXPECT_EQ(symm.NSymm, nsymm);
    EXPECT_EQ(symm.ICentro, 2);
    EXPECT_EQ(symm.NLattVec, nlatt);
    EXPECT_EQ(snapshot(), before) << "record " << c.record;
    // The tens digit carries the unique axis: 12 for a, 22 for b and 32 for c.
    if (axis != 0) EXPECT_EQ(symm.CrSystem, 10 * axis + 2) << "record " << c.record;
  }
  EXPECT_EQ(failures, 0);
  consolecapturestop();
}
