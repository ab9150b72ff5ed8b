// The modulation-amplitude dialog on scripted events: pages, keys, defaults, Esc.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "editm40/parameters/em40editmodpar.h"
#include "em40paredit_scratch.h"
#include "editm40/em40scratch.h"
#include "main/modkon.h"

using namespace vorn;
using namespace dialogtest;
using em40paredit::arrow;
using em40paredit::openrows;
using em40paredit::retyperow;
using printdialogtest::script;

namespace {

// Steps of a script write here what they see in the open dialog, and the test reads it once the
// dialog call has returned. The steps capture no locals, so the list lives at file scope, and
// SetUp empties it to keep one test's pages out of the next test's size checks.
std::vector<std::vector<std::string>> shown;

// One modulation dimension and a fresh model for each test. A test builds its atom first, then
// queues the script, then calls the dialog, which consumes the queued events; amplitudes and keys
// are compared afterwards.
class AmplitudeDialog : public DialogTest {
 protected:
  AmplitudeDialog() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    setmodkon();
    em40test::cell("10 11 12 90 100 90");
    modul.NDim = 4;
    modul.NDimI = 1;
    shown.clear();
  }
  // A failed or short script can leave a dialog open, so whatever is still on the quest stack is
  // removed before the base class tears down.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  // Copies n consecutive keys starting at index from, relying on the keys lying contiguously in
  // memory.
  static std::vector<int> keyrange(int from, int n) {
    return std::vector<int>(&keys.Key(from), &keys.Key(from) + n);
  }
  // Atom 1, harmonic, with these wave counts; amplitudes 0.01 (wave + component / 100).
  static void atom(std::array<int, 7> nw) {
    // Waves of kinds 4 to 7 need an ADP tensor of order kind - 1, and the highest kind present
    // wins: two waves of kind 6 give order 5. Kinds 1 to 3 leave the atom harmonic.
    int order = 2;
    for (int kind = 4; kind <= 7; ++kind)
      if (nw[static_cast<std::size_t>(kind - 1)] > 0) order = kind - 1;
    em40test::addatom(1, "Fe1", order, 0, 0, nw, 1);
    cm4.A0(1) = 0.8f;
    // Components count from 0, so the first one of wave w is exactly 0.01 w. The third component
    // of wave 2 gets sine 0.0202 and cosine -0.0202; the opposite signs reveal a swap of the two
    // arrays.
    for (int kind = 1; kind <= 7; ++kind)
      for (int w = 1; w <= nw[static_cast<std::size_t>(kind - 1)]; ++w)
        for (int c = 0; c < anhk.RankComp(kind); ++c) {
          cm4.WaveSin(kind, w, 1)[c] = 0.01f * w + 0.0001f * c;
          cm4.WaveCos(kind, w, 1)[c] = -0.01f * w - 0.0001f * c;
        }
  }
};

// The length test must come first: with a shorter s the unsigned subtraction would wrap round.
bool endswith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Three occupational waves: page 2 shows wave 2 with keys K + 3, K + 4 (K the basic term's).
TEST_F(AmplitudeDialog, OccupationalPagesAndKeys) {
  atom({3, 0, 0, 0, 0, 0, 0});
  // Ten basic parameters of a harmonic atom precede the modulation keys. At k stands the basic
  // term, then a sine and cosine key per wave: k + 1 and k + 2 for wave 1, up to k + 6 for wave 3.
  const int first = cm4.AtParFirst(1), k = first + 10;
  script({[] {
            shown.push_back(openrows());
            arrow("%Harmonic", 1);
          },
          [] {
            shown.push_back(openrows());
            // Pressed on page 2, this clears only that wave's two keys; the basic term is on the
            // page too, but its key is expected to stay 1.
            pressbutton("%Fix all");
            arrow("%Harmonic", 1);
          },
          [] {
            shown.push_back({std::to_string(em40paredit::numberfield("%Harmonic") != 0)});
            arrow("%Harmonic", 1);  // the last page: nothing further
          },
          [] { key(KeyEnter); }});
  // The arguments as used here are the atom, its first key, the wave kind, the first sine and
  // cosine, the components per wave, and 0 for an atom or 1 for a molecular position.
  em40editmodpar(1, first, 1, &cm4.OccSin(1, 1), &cm4.OccCos(1, 1), 1, 0);
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(shown[0].size(), 3u);
  EXPECT_TRUE(endswith(shown[0][1], "sin1")) << shown[0][1];
  EXPECT_TRUE(endswith(shown[0][2], "cos1")) << shown[0][2];
  ASSERT_EQ(shown[1].size(), 3u);
  EXPECT_EQ(shown[1][0], shown[0][0]);  // the basic term stays
  EXPECT_TRUE(endswith(shown[1][1], "sin2")) << shown[1][1];
  EXPECT_TRUE(endswith(shown[1][2], "cos2")) << shown[1][2];
  EXPECT_EQ(keyrange(k, 7), (std::vector<int>{1, 1, 1, 0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(cm4.OccSin(2, 1), 0.02f);
  EXPECT_FLOAT_EQ(cm4.A0(1), 0.8f);
}

// Esc after typing on page 1 and moving on: every amplitude back, page 1's keys as set.
TEST_F(AmplitudeDialog, EscRestoresAmplitudesKeepsKeysOfLeftPages) {
  atom({2, 0, 0, 0, 0, 0, 0});
  const int first = cm4.AtParFirst(1), k = first + 10;
  // Both pages are edited so that Esc has to undo values already left behind (0.3 and 0.5) as well
  // as one on the current page (0.9 for cos2). Keys behave differently: the two cleared on page 1
  // stay 0.
  script({[] {
            retyperow(openrows()[0], "0.3");
            retyperow(openrows()[1], "0.5");
            pressbutton("%Fix all");
            arrow("%Harmonic", 1);
          },
          [] {
            retyperow(openrows()[2], "0.9");
            key(KeyEsc);
          }});
  em40editmodpar(1, first, 1, &cm4.OccSin(1, 1), &cm4.OccCos(1, 1), 1, 0);
  EXPECT_FLOAT_EQ(cm4.A0(1), 0.8f);
  EXPECT_FLOAT_EQ(cm4.OccSin(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(cm4.OccCos(2, 1), -0.02f);
  EXPECT_EQ(keyrange(k, 5), (std::vector<int>{1, 0, 0, 1, 1}));
}

// Ok on page 2 stores the basic term with its key at K, not beside page 2's rows.
TEST_F(AmplitudeDialog, OkOnALaterPageStoresTheBasicTerm) {
  // Two occupational waves take five keys, k to k + 4. The positional wave puts a further key at k
  // + 5, so the check of six also covers the first one beyond the block.
  atom({2, 1, 0, 0, 0, 0, 0});
  const int first = cm4.AtParFirst(1), k = first + 10;
  script({[] {
            arrow("%Harmonic", 1);
          },
          [] {
            retyperow(openrows()[0], "0.6");
            const int g = vorn::cross.CrwFr;  // the basic term's box comes first
            click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
            key(KeyEnter);
          }});
  em40editmodpar(1, first, 1, &cm4.OccSin(1, 1), &cm4.OccCos(1, 1), 1, 0);
  EXPECT_FLOAT_EQ(cm4.A0(1), 0.6f);
  // Only k is cleared. The slot just before page 2's own keys, k + 2, must still be 1.
  EXPECT_EQ(keyrange(k, 6), (std::vector<int>{0, 1, 1, 1, 1, 1}));
}

// A positional page: "%Fix all" unchecks six boxes; the keys follow the occupational block.
TEST_F(AmplitudeDialog, PositionalFixAll) {
  atom({1, 2, 0, 0, 0, 0, 0});
  // One occupational wave occupies three keys, the basic term, sin1 and cos1, so the positional
  // block starts 13 after first.
  const int first = cm4.AtParFirst(1), k = first + 10 + 3;
  script({[] {
    shown.push_back(openrows());
    pressbutton("%Fix all");
    key(KeyEnter);
  }});
  em40editmodpar(1, first, 2, &cm4.PosSin(1, 1, 1), &cm4.PosCos(1, 1, 1), 3, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size(), 6u);
  // Each positional wave has three sines and three cosines and no basic term. The first six keys
  // belong to the page shown, the other six to wave 2, which was never opened.
  EXPECT_EQ(keyrange(k, 12), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(keyrange(first + 10, 3), (std::vector<int>{1, 1, 1}));
}

// Default values by kind: twelve ADP rows get 0.0001.
TEST_F(AmplitudeDialog, ResetOfAnAdpPage) {
  // The starting amplitudes run from 0.01 to 0.0105 in size, with negative cosines, so none of the
  // twelve already equals the default.
  atom({0, 0, 1, 0, 0, 0, 0});
  script({[] {
    pressbutton("Re%set");
    key(KeyEnter);
  }});
  em40editmodpar(1, cm4.AtParFirst(1), 3, &cm4.AdpSin(1, 1, 1), &cm4.AdpCos(1, 1, 1), 6, 0);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_FLOAT_EQ(cm4.AdpSin(c, 1, 1), 0.0001f) << c;
    EXPECT_FLOAT_EQ(cm4.AdpCos(c, 1, 1), 0.0001f) << c;
  }
}

// Fifth-order terms with two waves: four pages of 21 rows, sines and cosines apart.
TEST_F(AmplitudeDialog, FifthOrderHalfPages) {
  atom({0, 0, 0, 0, 0, 2, 0});
  // The pages run wave 1 sines, wave 1 cosines, wave 2 sines, wave 2 cosines. Three arrows
  // therefore lead from the first to the last, whose row 21 is a cosine of wave 2.
  script({[] {
            shown.push_back(openrows());
            arrow("%Wave", 1);
            arrow("%Wave", 1);
            arrow("%Wave", 1);
          },
          [] {
            shown.push_back(openrows());
            key(KeyEnter);
          }});
  em40editmodpar(1, cm4.AtParFirst(1), 6, &cm4.E5Sin(1, 1, 1), &cm4.E5Cos(1, 1, 1), 21, 0);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_EQ(shown[0].size(), 21u);
  ASSERT_EQ(shown[1].size(), 21u);
  EXPECT_TRUE(endswith(shown[0][0], "sin1")) << shown[0][0];
  EXPECT_TRUE(endswith(shown[1][20], "cos2")) << shown[1][20];
}

// A position's occupational amplitudes: Esc restores its basic term; no atom changes.
TEST_F(AmplitudeDialog, PositionEscRestoresItsBasicTerm) {
  atom({1, 0, 0, 0, 0, 0, 0});
  // The position shares index 1 with the atom but has its own basic term, 0.7 against the atom's
  // 0.8, so a write to the wrong one would show. Its two waves provide the second page that the
  // arrow opens.
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.MolName(1) = tofield("M", 8);
  molecp.NMolPos(1) = 1;
  molecp.PosParFirst(1) = 127040;
  shiftkimol(1, 0, 2, 0, 0, 1);
  molecp.PosNOcc(1) = 2;
  molecp.PosA0(1) = 0.7f;
  molecp.PosOccSin(1, 1) = 0.05f;
  script({[] {
    retyperow(openrows()[0], "0.2");
    retyperow(openrows()[1], "0.2");
    arrow("%Harmonic", 1);
  },
          [] {
            shown.push_back(openrows());
            key(KeyEsc);
          }});
  // The first key passed must match PosParFirst. Esc comes on page 2, after both values typed on
  // page 1 have been left behind, and must still bring back 0.7 and 0.05.
  em40editmodpar(1, 127040, 1, &molecp.PosOccSin(1, 1), &molecp.PosOccCos(1, 1), 1, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size(), 3u);
  EXPECT_FLOAT_EQ(molecp.PosA0(1), 0.7f);
  EXPECT_FLOAT_EQ(molecp.PosOccSin(1, 1), 0.05f);
  EXPECT_FLOAT_EQ(cm4.A0(1), 0.8f);
}

}  // namespace
