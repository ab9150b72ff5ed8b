// Numbers of modulation waves applied to atoms and molecular positions: amplitudes, s.u. and
// keys against the record layout of the key vector.
#include <gtest/gtest.h>

#include "crystal/atoms/specpos.h"
#include "editm40/atoms/atmod.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "editm40/em40scratch.h"

using namespace vorn;
using namespace em40test;

namespace {

// A count of K leaves the waves of that kind as they are. In a count array entry 0 is for
// occupancy, entry 1 for position and entry 2 for ADP, one below the kind number that NWave and
// ModFun take.
constexpr int K = 33;  // keep

// The model lives in shared blocks, so each test starts from a reset one. The dimensions are set
// after the reset, and the cell has a = b as the four-fold test needs.
class WaveCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmodel();
    modul.NDim = 4;
    modul.NDimI = 1;
    cell("6 6 9 90 90 90");
  }
};

TEST_F(WaveCounts, TwoAndThreePositionalWavesToFour) {
  addatom(1, "C1", 2, 0, 0, {0, 2, 0, 0, 0, 0, 0}, 0);
  addatom(2, "C2", 2, 0, 0, {0, 3, 0, 0, 0, 0, 0}, 0);
  // Atom 1 has only two waves, so its third slot now holds leftover values such as 0.33. Adding
  // the wave has to overwrite them with the starting amplitude.
  for (int w = 1; w <= 3; ++w)
    for (int c = 1; c <= 3; ++c) cm4.PosSin(c, w, 1) = cm4.PosSin(c, w, 2) = 0.1f * w + 0.01f * c;
  const int counts[7] = {K, 4, K, K, K, K, K};
  atmodi(1, counts);
  atmodi(2, counts);
  for (int i = 1; i <= 2; ++i) {
    const int had = i + 1;
    EXPECT_EQ(cm4.NWave(i, 2), 4);
    // Ten static parameters, four waves of three sine and three cosine terms, and the phason.
    EXPECT_EQ(cm4.AtParCount(i), 10 + 24 + 1);
    for (int w = 1; w <= 4; ++w)
      for (int c = 1; c <= 3; ++c) {
        // The same float expression as in the setup, so that kept amplitudes can be compared
        // exactly.
        const float want = w <= had ? 0.1f * w + 0.01f * c : 0.001f;
        EXPECT_EQ(cm4.PosSin(c, w, i), want) << i << w << c;
        if (w > had) {
          EXPECT_EQ(cm4.PosCos(c, w, i), 0.001f);
        }
      }
    const std::vector<int> k = keysof(i);
    // The kept waves retain their zero keys and the added ones are refined: the ones start at 10 +
    // 12 = 22 for atom 1 and at 10 + 18 = 28 for atom 2.
    for (int e = 10; e < 34; ++e) EXPECT_EQ(k[static_cast<std::size_t>(e)], e >= 10 + 6 * had ? 1 : 0) << i << e;
  }
  // Atom 1 grew, so the block of atom 2 has to have moved up to stay directly behind it.
  EXPECT_EQ(cm4.AtParFirst(2), cm4.AtParFirst(1) + cm4.AtParCount(1));
}

TEST_F(WaveCounts, OccupancySplitOnAFourFoldSite) {
  // P4 with q along c*: the site (0, 0, z) is left in place by all four operators.
  operators({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
             {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
             {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
             {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
  addatom(1, "Ba1", 2, 0, 0, {}, 1);
  // Slightly off the axis on purpose, to show that atmodi puts the atom on the special position.
  cm4.AtX(1, 1) = 0.002f;
  cm4.AtX(2, 1) = -0.001f;
  cm4.AtX(3, 1) = 0.3f;
  // Four operators leave the site in place, so full occupancy is 1/4. With a wave switched on this
  // splits into the site share 0.25, kept in Ai, and the occupancy 1 in A0; switching it off
  // multiplies them back to 0.25.
  cm4.Ai(1) = 0.25f;
  const int on[7] = {1, K, K, K, K, K, K};
  atmodi(1, on);
  EXPECT_FLOAT_EQ(cm4.Ai(1), 0.25f);
  EXPECT_FLOAT_EQ(cm4.A0(1), 1.f);
  EXPECT_EQ(cm4.AtX(1, 1), 0.f);  // moved onto the axis
  const std::vector<int> k = keysof(1);
  // The occupancy part adds A0, one sine and one cosine. Both Ai and A0 stay fixed, and only the
  // two amplitudes are refined.
  ASSERT_EQ(k.size(), 10u + 3u + 1u);
  EXPECT_EQ(k[0], 0);
  EXPECT_EQ(k[10], 0);
  EXPECT_EQ(k[11], 1);
  EXPECT_EQ(k[12], 1);
  EXPECT_EQ(k[13], 0);  // phason
  EXPECT_EQ(cm4.OccSin(1, 1), 0.01f);
  const int off[7] = {0, K, K, K, K, K, K};
  atmodi(1, off);
  EXPECT_FLOAT_EQ(cm4.Ai(1), 0.25f);
  EXPECT_EQ(cm4.AtParCount(1), 10);
}

// With the saw-tooth flag set, the last positional slot holds the saw-tooth and not a harmonic
// wave. Going from three to five waves therefore moves slot 3 to slot 5 with its keys and fills
// slots 3 and 4 with new waves.
TEST_F(WaveCounts, SawToothStaysInTheLastWave) {
  addatom(1, "C1", 2, 0, 0, {0, 3, 0, 0, 0, 0, 0}, 0);
  cm4.ModFun(1, 2) = 1;
  for (int c = 1; c <= 3; ++c) cm4.PosSin(c, 3, 1) = 0.5f;
  cm4.PosCos(2, 3, 1) = 1.f;
  keys.Key(cm4.AtParFirst(1) + 10 + 12) = 1;  // first key of wave 3
  const int counts[7] = {K, 5, K, K, K, K, K};
  atmodi(1, counts);
  EXPECT_EQ(cm4.PosSin(1, 5, 1), 0.5f);
  EXPECT_EQ(cm4.PosCos(2, 5, 1), 1.f);
  EXPECT_EQ(cm4.PosSin(1, 3, 1), 0.001f);
  EXPECT_EQ(cm4.PosSin(1, 4, 1), 0.001f);
  const std::vector<int> k = keysof(1);
  // The key set at offset 10 + 12 = 22 has moved by two waves of six to 34, and the new waves hold
  // the offsets 22 to 33 between.
  EXPECT_EQ(k[10 + 24], 1);
  for (int e = 35; e < 40; ++e) EXPECT_EQ(k[static_cast<std::size_t>(e)], 0);
  for (int e = 22; e < 34; ++e) EXPECT_EQ(k[static_cast<std::size_t>(e)], 1);
  // Lowering the ADP waves keeps wave 1.
  resetmodel();
  modul.NDim = 4;
  addatom(1, "C1", 2, 0, 0, {0, 0, 3, 0, 0, 0, 0}, 1);
  cm4.AdpSin(4, 1, 1) = 0.02f;
  // Offset 13 is the key of the fourth sine term of wave 1. It is cleared so that it differs from
  // its neighbours and its survival can be seen.
  keys.Key(cm4.AtParFirst(1) + 10 + 3) = 0;
  const int down[7] = {K, K, 1, K, K, K, K};
  atmodi(1, down);
  EXPECT_EQ(cm4.AdpSin(4, 1, 1), 0.02f);
  EXPECT_EQ(keysof(1)[13], 0);
  EXPECT_EQ(cm4.AtParCount(1), 10 + 12 + 1);
}

// One call with several kinds gives what the same changes give one at a time, also with a
// crenel and a saw-tooth whose slots move and an extra parameter behind the static block.
TEST_F(WaveCounts, SeveralKindsAtOnceEqualOneAtATime) {
  addatom(1, "A", 3, 1, 0, {2, 3, 1, 1, 0, 0, 0}, 0);
  addatom(2, "B", 3, 1, 0, {2, 3, 1, 1, 0, 0, 0}, 0);
  for (int i = 1; i <= 2; ++i) {
    cm4.ModFun(i, 1) = cm4.ModFun(i, 2) = 1;
    // The repeating pattern gives neighbouring keys different values, so a block moved by one or
    // two places is noticed.
    for (int k = 0; k < cm4.AtParCount(i); ++k) keys.Key(cm4.AtParFirst(i) + k) = k % 3 == 0;
    for (int w = 1; w <= 3; ++w) {
      cm4.OccSin(w, i) = 0.1f * w;
      cm4.PosSin(2, w, i) = 0.2f * w;
      cm4.AdpCos(5, w, i) = 0.3f * w;
    }
  }
  // Occupancy goes from 2 to 4 waves, position from 3 to 2, ADP from 1 to 3 and the fourth kind
  // from 1 to none, so blocks grow and shrink in the same call.
  const int all[7] = {4, 2, 3, 0, K, K, K};
  atmodi(1, all);
  for (int k = 1; k <= 4; ++k) {
    int one[7] = {K, K, K, K, K, K, K};
    one[k - 1] = all[k - 1];
    atmodi(2, one);
  }
  EXPECT_EQ(keysof(1), keysof(2));
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(cm4.NWave(1, k), cm4.NWave(2, k));
  for (int w = 1; w <= 4; ++w) {
    EXPECT_EQ(cm4.OccSin(w, 1), cm4.OccSin(w, 2)) << w;
    EXPECT_EQ(cm4.PosSin(2, w, 1), cm4.PosSin(2, w, 2)) << w;
    EXPECT_EQ(cm4.AdpCos(5, w, 1), cm4.AdpCos(5, w, 2)) << w;
  }
  EXPECT_EQ(cm4.OccSin(4, 1), 0.2f);  // the crenel's slot moved from wave 2
  EXPECT_EQ(cm4.PosSin(2, 2, 1), 0.6f);  // the saw-tooth from wave 3
}

TEST_F(WaveCounts, MolecularPositionCounts) {
  molecp.NMolec = molecp.NMolecLen = 2;
  molecp.NMolPos(1) = 2;
  molecp.NMolPos(2) = 3;
  // Positions are numbered through both molecules: number 3 is the first of molecule 2 and number
  // 5 its third. Number 6 lies beyond the 2 + 3 = 5 positions and gives -1.
  EXPECT_EQ(molposition(3), 21);
  EXPECT_EQ(molposition(5), 23);
  EXPECT_EQ(molposition(6), -1);
  molecp.PosParFirst(1) = 127040;
  shiftkimol(1, 0, 0, 0, 0, 1);
  molecp.PosParFirst(2) = molecp.PosParFirst(1) + 7;
  shiftkimol(2, 0, 0, 0, 0, 1);
  // With each key on beforehand, the zeros found later must have been set by molmodi.
  for (int k = 0; k < 7; ++k) keys.Key(molecp.PosParFirst(1) + k) = 1;
  const int counts[3] = {1, 2, 33};
  molmodi(1, 1, counts);
  // Seven static parameters, three for occupancy, two waves with six rotation and six translation
  // terms each, and the phason: 35 in all.
  EXPECT_EQ(molecp.PosParCount(1), 7 + 3 + 24 + 1);
  EXPECT_EQ(molecp.PosA0(1), 1.f);
  EXPECT_EQ(molecp.PosOccSin(1, 1), 0.01f);
  EXPECT_EQ(molecp.PosRotSin(2, 2, 1), 0.0001f);
  EXPECT_EQ(molecp.PosTransCos(3, 2, 1), 0.0001f);
  std::vector<int> k(&keys.Key(molecp.PosParFirst(1)), &keys.Key(molecp.PosParFirst(1)) + 35);
  // The zeros are the static occupancy, A0 at offset 7 and the phason at the end.
  EXPECT_EQ(k, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  // The second position started 7 keys after the first and has to move up by the 28 that were
  // added.
  EXPECT_EQ(molecp.PosParFirst(2), molecp.PosParFirst(1) + 35);
}

}  // namespace
