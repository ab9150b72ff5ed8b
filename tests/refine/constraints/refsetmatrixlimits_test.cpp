// Counts of the refined parameters for the normal matrix.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "refine/model_scratch.h"
#include "platform/blocks/baskeys.h"
#include "refine/commands/nactirefine.h"
#include "refine/constraints/refsetmatrixlimits.h"

using namespace vorn;
using modeltest::AtomSpec;
using modeltest::PosSpec;

namespace {

// Two phases, one atom in each, a molecule of phase 2; all ranges of the run open.
struct TwoPhases {
  int ca, o;
  TwoPhases(bool powder) {
    modeltest::resetall();
    baskeys.PowderData = powder ? 1 : 0;
    metrics.NPhase = 2;
    twin.NFractions = 2;
    scal.MaxSc = 2;
    scal.FracBase = 1;
    AtomSpec a{"Ca1", 2};
    ca = modeltest::addatom(a);
    a = {"O1", 1};
    a.phase = 2;
    o = modeltest::addatom(a);
    modeltest::addmolecule("Mol", 0, 2, {PosSpec{}});
    npcom.KiEndMain = cm4.KeyIndLast;
    npcom.KiEndMolPos = molecp.KeyPosLast;
  }
  ~TwoPhases() { resetbaskeys(); }
};

TEST(RefSetMatrixLimits, Counts) {
  struct Case {
    const char* name;
    bool powder;
    std::vector<std::pair<int, int>> keys;  // index (0: the first x of O1), key
    int npar, nparpwd, nparpos, phase1, phase2;
  };
  const int ox = -1, ca = -2, mol = -3;  // stand-ins resolved below
  const Case cases[] = {
      {"no key", true, {}, 0, 0, 0, 0, 0},
      {"negative keys only", true, {{1, -1}, {ox, -1}, {mol, -2}}, 3, 0, 0, 0, 0},
      {"powder fraction counts for phase 2", true, {{1, 1}, {2, 1}}, 2, 0, 2, 1, 1},
      {"single-crystal fraction counts for phase 1", false, {{1, 1}, {2, 1}}, 2, 0, 2, 2, 0},
      {"powder cell only in NParPwd", true, {{26542, 1}, {26501, 1}}, 2, 2, 2, 0, 0},
      {"atoms and molecule by their phase", false, {{ca, 1}, {ox, 1}, {mol, 1}, {600, 1}}, 4, 0, 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPhases m(c.powder);
    for (auto [k, key] : c.keys) {
      const int at = k == ox ? cm4.AtParFirst(m.o) + 1
                     : k == ca ? cm4.AtParFirst(m.ca) + 4
                     : k == mol ? molecp.PosParFirst(1) + 2
                                : k;
      keys.Key(at) = key;
    }
    refsetmatrixlimits();
    EXPECT_EQ(npcom.NPar, c.npar);
    EXPECT_EQ(npcom.NParPwd, c.nparpwd);
    EXPECT_EQ(npcom.NParPos, c.nparpos);
    EXPECT_EQ(npcom.NParPhase(1), c.phase1);
    EXPECT_EQ(npcom.NParPhase(2), c.phase2);
    EXPECT_EQ(npcom.NMatEl, static_cast<long long>(c.npar) * (c.npar + 1) / 2);
  }
}

// The phase of an atom's parameters follows the atom as it is at each call.
TEST(RefSetMatrixLimits, AtomPhaseTakenAnewEachCall) {
  TwoPhases m(false);
  for (int k = 1; k <= 3; ++k) keys.Key(cm4.AtParFirst(m.o) + k) = 1;
  refsetmatrixlimits();
  EXPECT_EQ(npcom.NParPhase(1), 0);
  EXPECT_EQ(npcom.NParPhase(2), 3);
  cm4.AtPhase(m.o) = 1;
  refsetmatrixlimits();
  EXPECT_EQ(npcom.NParPhase(1), 3);
  EXPECT_EQ(npcom.NParPhase(2), 0);
  // Renamed as the first atom, it counts in that atom's phase: the first of a name is taken.
  cm4.AtPhase(m.ca) = 2;
  cm4.Atom(m.o) = cm4.Atom(m.ca);
  refsetmatrixlimits();
  EXPECT_EQ(npcom.NParPhase(1), 0);
  EXPECT_EQ(npcom.NParPhase(2), 3);
}

TEST(RefSetMatrixLimits, LeBailOnlyKeepsOverallAndPowder) {
  TwoPhases m(true);
  cmdref.IntValue(RefDoLeBail) = 1;
  keys.Key(1) = 1;
  keys.Key(26542) = 1;
  keys.Key(cm4.AtParFirst(m.ca) + 1) = 1;
  keys.Key(molecp.PosParFirst(1) + 1) = 1;
  refsetmatrixlimits();
  EXPECT_EQ(npcom.NPar, 2);
  EXPECT_EQ(cm4.NAtAll, 0);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(m.ca) + 1), 0);
  EXPECT_EQ(keys.Key(molecp.PosParFirst(1) + 1), 0);
}

TEST(RefSetMatrixLimits, LargestMatrix) {
  modeltest::resetall();
  npcom.KiEndMain = 27039;
  for (int k = 1; k <= 2000; ++k) keys.Key(KiExtFirst + k - 1) = 1;
  refsetmatrixlimits();
  EXPECT_EQ(npcom.NPar, 2000);
  EXPECT_EQ(npcom.NMatEl, 2001000);
  EXPECT_EQ(npcom.NParPhase(1), 2000);
}

}  // namespace
