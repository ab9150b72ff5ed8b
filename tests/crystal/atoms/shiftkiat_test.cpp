// Key records of atoms and molecular positions that change length: sizes of the groups, and
// random sequences of resizes checked against a model of the records kept group by group.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

using Groups = std::vector<std::vector<int>>;

// What decides the length of an atom's key record. The default is an isotropic atom without waves;
// nw[k - 1] corresponds to NWave(i, k).
struct AtomDesc {
  int adp = 1, extra = 0, mult = 0;
  int nw[7] = {};
};

// Wave counts not given stay zero. The list may hold at most seven, since nothing stops the loop
// from writing past nw.
AtomDesc desc(int adp, int extra, int mult, std::initializer_list<int> nw = {}) {
  AtomDesc d;
  d.adp = adp;
  d.extra = extra;
  d.mult = mult;
  int k = 0;
  for (int n : nw) d.nw[k++] = n;
  return d;
}

// Changes the descriptors only. The key records must be resized or laid out again to match, or the
// sizes worked out from cm4 no longer fit them.
void setatom(int i, const AtomDesc& d) {
  cm4.AdpType(i) = d.adp;
  cm4.AdpExtra(i) = d.extra;
  cm4.MultOrder(i) = d.mult;
  for (int k = 1; k <= 7; ++k) cm4.NWave(i, k) = d.nw[k - 1];
}

// Turns running ends into group lengths: ends 7, 12, 18 give 7, 5, 6. An empty group repeats the
// previous end and gives 0.
std::vector<int> sizes(const int* ends, int n) {
  std::vector<int> s(n);
  for (int g = 0; g < n; ++g) s[g] = ends[g] - (g == 0 ? 0 : ends[g - 1]);
  return s;
}

// The ends accumulate, so the last one is the length of the whole record.
int atomcount(const AtomDesc& d) {
  int e[10];
  atomkeygroups(d.adp, d.extra, d.mult, d.nw, e);
  return e[9];
}

// An isotropic or harmonic atom has 10 keys, and the higher orders add 10, 15, 21 and 28, which
// gives 84 for order 6. A wave doubles the elements it modulates, for sine and cosine: 6 for a
// position, 12, 20 and 30 for orders 2, 3 and 4. However many kinds of wave there are, one phason
// is added.
TEST(ShiftKiAt, GroupSizes) {
  const struct {
    AtomDesc d;
    int count;
  } cases[] = {
      {desc(2, 0, 0), 10},
      {desc(3, 0, 0), 20},
      {desc(6, 0, 0), 84},
      {desc(1, 1, 0), 11},                        // the extra element
      {desc(2, 0, 0, {0, 1}), 17},                // 6 amplitudes and the phason
      {desc(2, 0, 1, {0, 1}), 10 + 3 + 6},        // no phason under multipoles
      {desc(2, 0, 3), 10 + 8},                    // 4 + (3 - 1)^2
      {desc(2, 0, 0, {1}), 10 + 3 + 1},           // 2w + 1 and the phason
      {desc(4, 0, 0, {0, 0, 1, 1, 1}), 35 + 12 + 20 + 30 + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(atomcount(c.d), c.count) << c.count;
  int e[8];
  poskeygroups(0, 0, 0, 0, e);
  EXPECT_EQ(e[7], 7);
  poskeygroups(1, 0, 0, 0, e);
  EXPECT_EQ(e[7], 28);
  poskeygroups(0, 2, 1, 1, e);
  // Two occupancy waves take 2 * 2 + 1 = 5 keys. The TLS wave takes twice 6, 6 and 9, and the
  // phason closes the record. Without the TLS part the first group is 7 long, with it 7 + 21 = 28.
  EXPECT_EQ(sizes(e, 8), (std::vector<int>{7, 5, 6, 6, 12, 12, 18, 1}));
}

// Model: the record of every atom as groups of key values.
class KeyModel : public ::testing::Test {
 protected:
  // The fixed seed makes a failing sequence repeatable.
  std::mt19937 rng{12345};
  // slots[s] and model[s] describe the same atom, so the two vectors must be filled in the same
  // order.
  std::vector<int> slots;  // atom slots in record order
  std::vector<Groups> model;

  int uniform(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

  AtomDesc randomatom() {
    AtomDesc d;
    d.adp = uniform(0, 4);
    d.extra = uniform(0, 3) == 0;
    d.mult = uniform(0, 4) == 0 ? uniform(1, 3) : 0;
    for (int k = 0; k < 7; ++k) d.nw[k] = uniform(0, 3) == 0 ? uniform(1, 3) : 0;
    return d;
  }

  // Cuts a record at the group boundaries. Empty groups stay in the list, so a group keeps its
  // index when it shrinks to nothing and grows again. The sizes must not add up to more than the
  // record holds.
  static Groups split(const std::vector<int>& record, const std::vector<int>& size) {
    Groups g;
    std::size_t at = 0;
    for (int s : size) {
      g.emplace_back(record.begin() + at, record.begin() + at + s);
      at += s;
    }
    return g;
  }

  // Reads the descriptors now in cm4, so after a resize it gives the new sizes only once setatom()
  // has stored them.
  static std::vector<int> atomsizes(int i) {
    int e[10], nw[7];
    for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
    atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, e);
    return sizes(e, 10);
  }

  std::vector<int> record(int first, int count) {
    return std::vector<int>(&keys.Key(first), &keys.Key(first) + count);
  }

  // Lays 40 independent, 4 generated and 6 model atoms end to end. The bounds such as KeyIndLast
  // are not set here, yet check() expects them, so it belongs after a shiftkiat() call.
  void SetUp() override {
    resetcm4();
    resetmolecp();
    resetkeys();
    cm4.NAtInd = 40;
    cm4.NAtAll = 44;
    cm4.NAtMol = 6;
    molecp.NMolec = 3;
    for (int i = 1; i <= 44; ++i) slots.push_back(i);
    for (int i = 501; i <= 506; ++i) slots.push_back(i);
    int next = KeyAtomFirst, value = 1;
    for (int i : slots) {
      setatom(i, randomatom());
      int n = 0;
      for (int g : atomsizes(i)) n += g;
      cm4.AtParFirst(i) = next;
      cm4.AtParCount(i) = n;
      // Generated atoms carry zero keys; the others distinct values, to see where each goes.
      for (int k = 0; k < n; ++k) keys.Key(next + k) = i > 40 && i <= 44 ? 0 : value++;
      next += n;
      model.push_back(split(record(cm4.AtParFirst(i), n), atomsizes(i)));
    }
  }

  // Walks the records in order and requires each to start where the previous one ended, with the
  // length its descriptors give and the model's keys. The bounds are tested at the last
  // independent atom (40) and the last generated one (44).
  void check() {
    int next = KeyAtomFirst;
    for (std::size_t s = 0; s < slots.size(); ++s) {
      const int i = slots[s];
      ASSERT_EQ(cm4.AtParFirst(i), next) << i;
      const auto size = atomsizes(i);
      int count = 0;
      for (int n : size) count += n;
      ASSERT_EQ(cm4.AtParCount(i), count) << i;
      ASSERT_EQ(split(record(next, count), size), model[s]) << i;
      next += count;
      if (i == 40) {
        EXPECT_EQ(cm4.KeyIndLast, next - 1);
      }
      if (i == 44) {
        EXPECT_EQ(cm4.KeyMolAtFirst, next);
        EXPECT_EQ(cm4.KeyGenLast, next - 1);
      }
    }
    EXPECT_EQ(cm4.KeyGenFirst, cm4.KeyIndLast + 1);
    EXPECT_EQ(cm4.KeyMolAtLast, next - 1);
    // After a shrink the places given up at the end must be cleared, or old keys would turn up in
    // a record that later grows over them.
    for (int k = next; k < next + 200; ++k) ASSERT_EQ(keys.Key(k), 0) << "tail " << k;
  }
};

TEST_F(KeyModel, RandomResizesKeepEachGroupsLeadingKeys) {
  for (int step = 0; step < 300; ++step) {
    const std::size_t s = static_cast<std::size_t>(uniform(0, static_cast<int>(slots.size()) - 1));
    const int i = slots[s];
    const AtomDesc d = randomatom();
    const int keep = uniform(0, 4) == 0 ? 1 : 0;
    shiftkiat(i, d.adp, d.extra, d.mult, d.nw[0], d.nw[1], d.nw[2], d.nw[3], d.nw[4], d.nw[5],
              d.nw[6], keep);
    // Stored after the call, so that cm4 still describes the old layout while shiftkiat() receives
    // the new one.
    setatom(i, d);
    const auto size = atomsizes(i);
    if (keep == 0) {
      // Shortening drops a group's last keys and lengthening adds zeros: a group going from 6 to
      // 12 keeps its six keys and gains six zeros.
      for (std::size_t g = 0; g < size.size(); ++g) model[s][g].resize(size[g], 0);
    } else {
      // With keep set the contents of this atom are taken over as found, but check() still tests
      // its place and length and the keys of the other atoms.
      int count = 0;
      for (int n : size) count += n;
      model[s] = split(record(cm4.AtParFirst(i), count), size);  // left to the caller
    }
    check();
    // A failed ASSERT inside check() leaves only that function, so the loop has to stop by itself.
    if (HasFatalFailure()) return;
  }
}

// AdpType 2 -> 3 with one positional wave: the ten old keys stay, the wave and phason keys
// move behind the ten new elements, which start at 0.
TEST_F(KeyModel, HigherAdpOrderKeepsWaveKeys) {
  const int i = 7;
  setatom(i, desc(2, 0, 0, {0, 1}));
  // Re-lay the records after the change of atom 7's descriptors done above.
  int next = KeyAtomFirst;
  // The records laid by SetUp() fit atom 7's old random descriptors, and every later start depends
  // on its length.
  resetkeys();
  for (int j : slots) {
    int n = 0;
    for (int g : atomsizes(j)) n += g;
    cm4.AtParFirst(j) = next;
    cm4.AtParCount(j) = n;
    next += n;
  }
  const int first = cm4.AtParFirst(i);
  // 17 keys: 10 basic ones, 6 wave amplitudes and the phason, numbered so that each can be
  // followed.
  for (int k = 0; k < 17; ++k) keys.Key(first + k) = 100 + k;
  const int after = keys.Key(first + 17);
  shiftkiat(i, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(keys.Key(first + k), 100 + k);
  for (int k = 10; k < 20; ++k) EXPECT_EQ(keys.Key(first + k), 0);
  // The key at offset 10 moves to offset 20, and the phason from 16 to 26, so the record grows
  // from 17 to 27.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(keys.Key(first + 20 + k), 110 + k);
  EXPECT_EQ(cm4.AtParCount(i), 27);
  EXPECT_EQ(cm4.AtParFirst(i + 1), first + 27);
  EXPECT_EQ(keys.Key(first + 27), after);
}

// Positions of three molecules (2, 3 and 1 positions) in code order.
class PosKeyModel : public ::testing::Test {
 protected:
  std::mt19937 rng{777};
  // Each molecule owns a span of 20 codes, so 21 is the first position of molecule 2 and 41 that
  // of molecule 3. The reverse, (j - 1) / 20 + 1, gives 2 for code 23.
  std::vector<int> codes{1, 2, 21, 22, 23, 41};
  std::vector<Groups> model;
  int base = 40000;

  int uniform(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  static std::vector<int> possizes(int j) {
    int e[8];
    poskeygroups(molecp.MolTls((j - 1) / 20 + 1), molecp.PosNOcc(j), molecp.PosNPos(j),
                 molecp.PosNTls(j), e);
    return sizes(e, 8);
  }
  static Groups split(int first, const std::vector<int>& size) {
    Groups g;
    for (int s : size) {
      g.emplace_back(&keys.Key(first), &keys.Key(first) + s);
      first += s;
    }
    return g;
  }
  void SetUp() override {
    resetcm4();
    resetmolecp();
    resetkeys();
    molecp.NMolec = molecp.NMolecLen = 3;
    molecp.NMolPos(1) = 2;
    molecp.NMolPos(2) = 3;
    molecp.NMolPos(3) = 1;
    for (int m = 1; m <= 3; ++m) molecp.MolTls(m) = uniform(0, 1);
    int next = base, value = 1;
    for (int j : codes) {
      molecp.PosNOcc(j) = uniform(0, 2);
      molecp.PosNPos(j) = uniform(0, 2);
      molecp.PosNTls(j) = uniform(0, 1);
      int n = 0;
      for (int s : possizes(j)) n += s;
      molecp.PosParFirst(j) = next;
      molecp.PosParCount(j) = n;
      for (int k = 0; k < n; ++k) keys.Key(next + k) = value++;
      model.push_back(split(next, possizes(j)));
      next += n;
    }
  }
  // The next start is taken from the stored count, so a wrong PosParCount shows up as a wrong
  // start at the following position or in KeyPosLast.
  void check() {
    int next = base;
    for (std::size_t s = 0; s < codes.size(); ++s) {
      const int j = codes[s];
      ASSERT_EQ(molecp.PosParFirst(j), next) << j;
      ASSERT_EQ(split(next, possizes(j)), model[s]) << j;
      next += molecp.PosParCount(j);
    }
    EXPECT_EQ(molecp.KeyPosLast, next - 1);
    for (int k = next; k < next + 100; ++k) ASSERT_EQ(keys.Key(k), 0);
  }
};

TEST_F(PosKeyModel, RandomResizesKeepEachGroupsLeadingKeys) {
  for (int step = 0; step < 200; ++step) {
    const int s = uniform(0, 5);
    const int j = codes[s], m = (j - 1) / 20 + 1;
    const int nocc = uniform(0, 3), npos = uniform(0, 3), ntls = uniform(0, 2);
    if (uniform(0, 5) == 0) {
      // A change of the molecule's TLS flag resizes all its positions.
      const int tls = 1 - molecp.MolTls(m);
      for (std::size_t t = 0; t < codes.size(); ++t) {
        const int c = codes[t];
        if ((c - 1) / 20 + 1 != m) continue;
        shiftkimol(c, tls, molecp.PosNOcc(c), molecp.PosNPos(c), molecp.PosNTls(c), 0);
        // Only the first group depends on the flag: it goes from 7 to 28 keys or back, and the
        // wave groups behind it move unchanged.
        model[t][0].resize(tls > 0 ? 28 : 7, 0);
      }
      // Stored after the loop, so that the old flag stays in place until the last position of the
      // molecule has been resized.
      molecp.MolTls(m) = tls;
    } else {
      shiftkimol(j, molecp.MolTls(m), nocc, npos, ntls, 0);
      molecp.PosNOcc(j) = nocc;
      molecp.PosNPos(j) = npos;
      molecp.PosNTls(j) = ntls;
      const auto size = possizes(j);
      for (std::size_t g = 0; g < size.size(); ++g) model[s][g].resize(size[g], 0);
    }
    check();
    if (HasFatalFailure()) return;
  }
}

// The atom records end before the keys of the molecule positions (127040): a growth that
// would push the last model atom's record there is refused and changes nothing.
TEST(ShiftKiAt, AtomRecordsStayBelowTheMoleculePositions) {
  // Seven free places are just enough for the growth and six are one too few, so the cases sit on
  // both sides of the limit.
  struct Case {
    int room;  // free places between the last record and 127040
    bool grows;
  } cases[] = {{7, true}, {6, false}, {0, false}};
  // Atom 1 goes from isotropic (10) to one positional wave (10 + 6 + 1 = 17): 7 places more.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    resetcm4();
    resetmolecp();
    resetkeys();
    consolecapturestart();
    cm4.NAtInd = cm4.NAtAll = 1;
    cm4.NAtMol = 1;
    molecp.NMolec = 1;
    setatom(1, desc(1, 0, 0));
    setatom(501, desc(2, 0, 0));
    cm4.Atom(1) = tofield("O1", 8);
    cm4.AtParFirst(1) = KeyAtomFirst;
    cm4.AtParCount(1) = 10;
    // The record of 10 keys ends c.room places below the limit. With room 7 it starts at 127023,
    // and after the shift at 127030, so its last key lands on 127039.
    cm4.AtParFirst(501) = 127040 - c.room - 10;
    cm4.AtParCount(501) = 10;
    for (int k = 0; k < 10; ++k) keys.Key(cm4.AtParFirst(501) + k) = 1;
    keys.Key(KeyAtomFirst) = 1;
    // A refused case leaves the flag at 1, so it is cleared before the next call.
    units.ErrFlag = 0;
    const bool ok = shiftkiat(1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    const std::string shown = consolecapturestop();
    EXPECT_EQ(ok, c.grows);
    EXPECT_EQ(cm4.AtParCount(1), c.grows ? 17 : 10);
    EXPECT_EQ(cm4.AtParFirst(501), 127040 - c.room - 10 + (c.grows ? 7 : 0));
    // Whether the record moved or stayed, its last key must still be 1.
    EXPECT_EQ(keys.Key(cm4.AtParFirst(501) + 9), 1);
    if (c.grows) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(cm4.AtParFirst(501) + 9, 127039);
    } else {
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_NE(shown.find("\"O1\" is left unchanged"), std::string::npos) << shown;
      EXPECT_EQ(keys.Key(127040), 0);
    }
  }
  // The blocks are global and this test has no fixture, so it clears them itself for the tests
  // that follow.
  resetcm4();
  resetmolecp();
  resetkeys();
  resetunits();
}

}  // namespace
