// The editors' fields read back into atoms and molecular positions: basic rows, wave counts
// and the crenel and saw-tooth switches, on a dialog made for the test; the name test.
#include <gtest/gtest.h>

#include "editm40/atoms/em40updateatom.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;

namespace {

// Each test fills the model, makes boxes and fields in a dialog of its own, and then calls the
// routine that reads them back. Nothing is typed or clicked: the windows are opened with the
// wanted states. The routines find them by their numbers, through em40c or as arguments, so the
// windows have to exist before the call.
class AtomUpdates : public dialogtest::DialogTest {
 protected:
  AtomUpdates() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    // Kept so that TearDown can remove the dialog; a test that replaces the dialog has to store
    // the new number here.
    id_ = dialog(12);
  }
  void TearDown() override {
    fequestremove(id_);
    DialogTest::TearDown();
  }
  // The two switch boxes (crenel, saw-tooth), open with these states; 0 leaves one closed.
  void boxes(int crenel, int saw) {
    fequestcrwmake(id_, 20.f, 1, 5.f, 1, "Use %crenel", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    // CrwLastMade holds the latest box only, so it is copied before the next one is made.
    em40c.CrwCrenel = cross.CrwLastMade;
    fequestcrwmake(id_, 120.f, 1, 105.f, 1, "Use %saw-tooth", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    em40c.CrwSawTooth = cross.CrwLastMade;
    // Three states in one number: 0 leaves the box closed, 1 opens it off, 2 opens it on.
    if (crenel > 0) fequestcrwopen(em40c.CrwCrenel, crenel == 2);
    if (saw > 0) fequestcrwopen(em40c.CrwSawTooth, saw == 2);
  }
  // Wave-count windows for the first n kinds with these values.
  void countwindows(std::vector<int> values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      fequestedwmake(id_, 5.f, 2 + static_cast<int>(k), 60.f, 2 + static_cast<int>(k), "", "L", 20.f,
                     defsize.EdwYd, 0);
      // Only the first window's number is passed on. The others are found by counting from it, so
      // no other field may be made in between.
      if (k == 0) em40c.EudWaves = edw.EdwLastMade;
      fequestintedwopen(edw.EdwLastMade, values[k], false);
    }
  }
  int id_ = 0;
};

TEST_F(AtomUpdates, CrenelSwitchedOn) {
  struct Case {
    int ndim, waves;
    float a0, cosine;  // cosine of the last waves after the switch
    bool changes;
  };
  // With d = ndim - 3 the crenel takes over the last d waves. Two waves in 4 dimensions: wave 2
  // changes. Three waves in 5 dimensions: waves 2 and 3. One wave in 5 dimensions is fewer than
  // the two needed, so the coefficients and keys stay, although the switch itself is stored.
  for (const Case c : {Case{4, 2, 0.6f, 0.f, true}, Case{5, 3, 0.25f, 0.5f, true}, Case{5, 1, 0.25f, 0.f, false}}) {
    em40test::resetmodel();
    modul.NDim = c.ndim;
    em40test::addatom(1, "C1", 2, 0, 0, {c.waves, 0, 0, 0, 0, 0, 0}, 1);
    cm4.A0(1) = c.a0;
    // A value that the switch never writes, so an untouched wave can be told from a changed one.
    for (int w = 1; w <= c.waves; ++w) cm4.OccSin(w, 1) = cm4.OccCos(w, 1) = 0.07f;
    // The boxes and fields of the previous case go with their dialog; the new one starts empty.
    fequestremove(id_);
    id_ = dialog(12);
    boxes(2, 1);
    countwindows({c.waves, 0, 0});
    int mult1 = 1, counts[7] = {};
    em40updateatomspecial(1, 0, "C1", cm4.AtParFirst(1), 1, 2, mult1, counts);
    EXPECT_EQ(cm4.ModFun(1, 1), 1);
    const int d = c.ndim - 3;
    const std::vector<int> k = em40test::keysof(1);
    for (int w = 1; w <= c.waves; ++w) {
      const bool last = c.changes && w > c.waves - d;
      EXPECT_EQ(cm4.OccSin(w, 1), last ? 0.f : 0.07f) << c.ndim << " " << w;
      EXPECT_EQ(cm4.OccCos(w, 1), last ? c.cosine : 0.07f) << c.ndim << " " << w;
      // The keys of an anisotropic atom: 0 to 9 are the occupancy, three coordinates and six ADPs,
      // 10 is A0, then come sine and cosine of each wave. Wave 2 is at 13 and 14.
      EXPECT_EQ(k[static_cast<std::size_t>(10 + 2 * w - 1)], last ? 0 : 1);
      EXPECT_EQ(k[static_cast<std::size_t>(10 + 2 * w)], last ? 0 : 1);
    }
    // A0 is fixed together with the waves of the crenel, and left free when there were too few of
    // them.
    EXPECT_EQ(k[10], c.changes ? 0 : 1);
  }
}

TEST_F(AtomUpdates, SawToothSwitchedOnAndBasicRows) {
  modul.NDim = 4;
  em40test::addatom(1, "C1", 2, 0, 0, {2, 3, 0, 0, 0, 0, 0}, 1);
  boxes(1, 2);
  countwindows({2, 3, 0});
  int mult1 = 1, counts[7] = {};
  em40updateatomspecial(1, 0, "C1", cm4.AtParFirst(1), 1, 2, mult1, counts);
  // The second index is the kind: 2 for the saw-tooth among the positional waves, 1 for the
  // crenel, whose box was open but off.
  EXPECT_EQ(cm4.ModFun(1, 2), 1);
  EXPECT_EQ(cm4.ModFun(1, 1), 0);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(cm4.PosSin(c, 3, 1), 0.001f);
    // The last positional wave, the third, now holds the saw-tooth's own parameters, and only its
    // second cosine starts at 1.
    EXPECT_EQ(cm4.PosCos(c, 3, 1), c == 2 ? 1.f : 0.f);
  }
  const std::vector<int> k = em40test::keysof(1);
  // Behind A0 come 2 occupational waves of 2 keys and 2 positional ones of 6: 10 + 1 + 4 + 12 =
  // 27. The six keys from 27 to 32 belong to the third wave and are the only ones expected to be
  // 0. The loop leaves out the record's last key, the phason.
  const int a0 = 10, sawfirst = a0 + 1 + 2 * 2 + 6 * 2;
  for (int e = 0; e < static_cast<int>(k.size()) - 1; ++e)
    EXPECT_EQ(k[static_cast<std::size_t>(e)], e >= sawfirst && e < sawfirst + 6 ? 0 : 1) << e;
  // An isotropic atom reads back five rows, the ADP row being B.
  em40test::addatom(2, "C2", 1, 0, 0, {}, 0);
  int iedw = 0, icrw = 0, first = 0;
  const float values[5] = {0.5f, 0.1f, 0.2f, 0.3f, 1.7f};
  for (int r = 0; r < 5; ++r) {
    int e = 0, b = 0;
    // The boxes are on for the rows 0, 2 and 4, so the keys read back begin 1, 0, 1, 0, 1. The
    // five ADP keys that an isotropic atom does not use follow as zeros.
    femakeparedwcrw(id_, 5.f, 40.f, 6 + r, "p", values[r], r % 2 == 0, false, e, b);
    if (r == 0) {
      iedw = e;
      icrw = b;
    }
  }
  first = cm4.AtParFirst(2);
  // Gets the first field and the first box only and counts on from them, which is why the five
  // rows are made in one go.
  em40atomnewbasic(2, first, iedw, icrw, 5);
  EXPECT_EQ(cm4.Ai(2), 0.5f);
  EXPECT_EQ(cm4.AtX(3, 2), 0.3f);
  EXPECT_EQ(cm4.Beta(1, 2), 1.7f);
  EXPECT_EQ(cm4.Beta(2, 2), 0.f);
  EXPECT_EQ(em40test::keysof(2), (std::vector<int>{1, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(AtomUpdates, MolecularPositionSwitches) {
  modul.NDim = 4;
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.NMolPos(1) = 1;
  molecp.PosParFirst(1) = 127040;
  shiftkimol(1, 0, 0, 0, 0, 1);
  molecp.PosA0(1) = 1.f;
  // Only the seven basic keys start at 1, so those of the waves below come from the call itself.
  for (int k = 0; k < 7; ++k) keys.Key(127040 + k) = 1;
  int iedw = 0, icrw = 0;
  for (int r = 0; r < 7; ++r) {
    int e = 0, b = 0;
    // The rows hold 0.1 to 0.7 in the order occupancy, three angles, three translations:
    // PosAngles(3) is row 4 and PosTrans(1) row 5.
    femakeparedwcrw(id_, 5.f, 40.f, 1 + r, "p", 0.1f * (r + 1), true, false, e, b);
    if (r == 0) {
      iedw = e;
      icrw = b;
    }
  }
  countwindows({1, 2, 0});
  fequestcrwmake(id_, 120.f, 9, 105.f, 9, "Use %crenel", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  const int crenel = cross.CrwLastMade;
  fequestcrwopen(crenel, true);
  fequestcrwmake(id_, 120.f, 10, 105.f, 10, "Use sa%w-tooth", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  const int saw = cross.CrwLastMade;
  fequestcrwopen(saw, true);
  int counts[3] = {};
  em40molnewbasic(1, 1, 127040, iedw, icrw, counts, em40c.EudWaves, crenel, saw);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(molecp.PosAi(1), 0.1f);
  EXPECT_EQ(molecp.PosAngles(3, 1), 0.4f);
  EXPECT_EQ(molecp.PosTrans(1, 1), 0.5f);
  EXPECT_EQ(molecp.PosOccFun(1), 1);
  EXPECT_EQ(molecp.PosPosFun(1), 1);
  // The one occupational wave becomes the crenel's, as there is one additional dimension. The
  // saw-tooth takes the second of the two positional waves, while the first keeps the small start
  // value of a new wave.
  EXPECT_EQ(molecp.PosOccCos(1, 1), 0.f);
  EXPECT_EQ(molecp.PosRotSin(1, 2, 1), 0.001f);
  EXPECT_EQ(molecp.PosRotCos(2, 2, 1), 1.f);
  EXPECT_EQ(molecp.PosTransSin(2, 2, 1), 0.f);
  EXPECT_EQ(molecp.PosRotSin(1, 1, 1), 0.0001f);
  std::vector<int> k(&keys.Key(127040), &keys.Key(127040) + molecp.PosParCount(1));
  // occupancy, angles, translation, A0 and the crenel wave, rotation waves 1-2, translation 1-2, phason.
  const std::vector<int> want = {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(k, want);
}

// An atom taken from its molecule's TLS to third-order terms: the record gets the new static block.
TEST_F(AtomUpdates, OrderFromTlsResizesTheRecord) {
  molecp.NMolec = molecp.NMolecLen = 1;
  em40test::addatom(501, "C1", 0, 0, 0, {}, 1);
  em40test::addatom(502, "C2", 2, 0, 0, {}, 1);
  int mult1 = 1, counts[7] = {};
  // The last number in front of mult1 is the new order. For order 3 the static block is 1 + 3 + 6
  // + 10 = 20 keys, and the record of atom 502 has to move so that it starts right behind it.
  em40updateatomspecial(501, 1, "C1", cm4.AtParFirst(501), 1, 3, mult1, counts);
  EXPECT_EQ(cm4.AdpType(501), 3);
  EXPECT_EQ(cm4.AtParCount(501), 20);
  EXPECT_EQ(cm4.AtParFirst(502), cm4.AtParFirst(501) + 20);
}

TEST(AtCheck, ForbiddenCharactersAndTakenNames) {
  // There is no fixture here, so the test empties the shared model itself.
  em40test::resetmodel();
  em40test::addatom(1, "Fe1", 2, 0, 0);
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.MolName(1) = tofield("Mol", 8);
  molecp.NMolPos(1) = 2;
  struct Case {
    const char* name;
    int ich;
  };
  // The result 1 stands for a forbidden character, 2 for a name already taken, without regard to
  // case. Mol#2 is taken because Mol has two positions; there is no molecule Mo, so in Mo#1 the #
  // is just a forbidden character.
  for (const Case c : {Case{"O1", 0}, Case{"C*1", 1}, Case{"C[1]", 1}, Case{"Fe1", 2}, Case{"fe1", 2},
                       Case{"Mol#2", 2}, Case{"Mo#1", 1}}) {
    int ich = -1, code = -1;
    atcheck(c.name, ich, code);
    EXPECT_EQ(ich, c.ich) << c.name;
    if (c.ich == 2) {
      // A taken name also reports in code what holds it.
      EXPECT_NE(code, 0) << c.name;
    }
  }
}

}  // namespace
