// The atom editor on scripted events: define mode (ADP kind, names, types, point groups, the
// special functions), edit mode (rows, keys, defaults) and the site symmetry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/spacegroups/genpg.h"
#include "editm40/parameters/em40editatoms.h"
#include "em40paredit_scratch.h"
#include "editm40/em40scratch.h"
#include "main/modkon.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/selw.h"
#include "platform/messages/shownerrors.h"
#include "refine/commands/equation.h"
#include "toolkit/dialogs/fequestcrw.h"

using namespace vorn;
using namespace dialogtest;
using em40paredit::openrows;
using em40paredit::retyperow;
using printdialogtest::script;

namespace {

std::vector<std::string> seen;

void presslabelled(const std::string& label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

// Retypes the edit window labelled label and leaves it with Tab.
void retypefield(const std::string& label, const char* text) {
  const int g = findedw(label);
  if (g == 0) return;
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

std::string fieldtext(const std::string& label) {
  const int g = findedw(label);
  return g > 0 ? std::string(usedpart(edw.EdwText(g))) : "";
}

class AtomEditor : public DialogTest {
 protected:
  AtomEditor() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    setmodkon();
    resetequation();
    resetpointgroupssymbols();
    seen.clear();
    atomy.NAtFormula = 2;
    atomy.AtTypeFull(1, 1) = tofield("C", 7);
    atomy.AtTypeFull(2, 1) = tofield("O", 7);
    metrics.KPhase = 1;
    file.StructureName = tofield(scratch_ + "w0604atoms", 80);
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  const std::string scratch_ = ::testing::TempDir();
  static std::vector<int> keysof(int i) { return em40test::keysof(i); }
};

// Isotropic to harmonic in a triclinic cell gives beta of the isotropic U (cctbx
// adptbx.u_iso_as_beta, tools/ref/atomeditor_cctbx.py); back to isotropic gives U again.
TEST_F(AtomEditor, IsotropicToHarmonicAndBack) {
  em40test::cell("7.1 8.3 9.6 81.0 97.5 103.2");
  em40test::addatom(1, "C1", 1, 0, 0, {}, 1);
  const float u = 0.023f;
  cm4.Beta(1, 1) = 8.f * kPiF * kPiF * u;
  cm4.AdpInB = 0;
  script({[] {
    presslabelled("%harmonic");
    key(KeyEnter);
  }});
  int ich = -1;
  em40editatoms(1, 1, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(cm4.AdpType(1), 2);
  const float want[6] = {0.009594904f, 0.007074544f, 0.005099379f, 0.001749454f, 0.000689629f, -0.000787953f};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(cm4.Beta(k, 1), want[k - 1], 1e-6f) << k;
  EXPECT_EQ(cm4.AtParCount(1), 10);
  script({[] {
    presslabelled("%isotropic");
    key(KeyEnter);
  }});
  em40editatoms(1, 1, ich);
  ASSERT_EQ(cm4.AdpType(1), 1);
  EXPECT_NEAR(cm4.Beta(1, 1) / (8.f * kPiF * kPiF), u, 1e-6f);
}

// Names: a forbidden character and another atom's name are refused (the old name stays), the
// atom's own name is accepted; an unknown type keeps the old one.
TEST_F(AtomEditor, NameAndTypeChecks) {
  em40test::addatom(1, "C1", 2, 0, 0);
  em40test::addatom(2, "C2", 2, 0, 0);
  script({[] {
            retypefield("%Name", "C1#");
          },
          [] {
            seen.push_back(shownerrors().line1);
            retypefield("%Name", "c2");
          },
          [] {
            seen.push_back(shownerrors().line1);
            retypefield("%Name", "c1");
            retypefield("%Type", "Xx");
          },
          [] {
            seen.push_back(shownerrors().line1);
            seen.push_back(fieldtext("%Type"));
            seen.push_back(fieldtext("%Name"));
            retypefield("%Type", "o");
            key(KeyEnter);
          }});
  const long before = shownerrors().count;
  int ich = -1;
  em40editatoms(1, 2, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 5u) << ::testing::PrintToString(seen);
  EXPECT_NE(seen[0].find("Unacceptable symbol in the atom name"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("The atom name already exists"), std::string::npos) << seen[1];
  EXPECT_NE(seen[2].find("Atomic type not present on M50 file"), std::string::npos) << seen[2];
  EXPECT_EQ(seen[3], "C");
  EXPECT_EQ(seen[4], "C1");
  EXPECT_EQ(shownerrors().count - before, 3);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "C1");
  EXPECT_EQ(usedpart(cm4.Atom(2)), "C2");
  EXPECT_EQ(cm4.AtType(1), 2);
}

// Point groups: Schoenflies symbols are stored as the table writes them, Hermann-Mauguin ones
// as typed; an unknown one is refused and the stored symbol stays.
TEST_F(AtomEditor, PointGroupSymbols) {
  em40test::addatom(1, "C1", 2, 0, 3);
  baskeys.MultipoleModel = 1;
  cm4.AtLocPG(1) = tofield("1", 8);
  struct Case {
    const char* typed;
    const char* stored;
    bool refused;
  };
  for (const Case& c : {Case{"c2h", "C2h", false}, Case{"m-3m", "m-3m", false}, Case{"6/mmm", "6/mmm", false},
                        Case{"m3m", "1", true}}) {
    SCOPED_TRACE(c.typed);
    cm4.AtLocPG(1) = tofield("1", 8);
    static const char* typed;
    typed = c.typed;
    script({[] {
              retypefield("%Point group:", typed);
            },
            [] { key(KeyEsc); }});
    const long before = shownerrors().count;
    int ich = -1;
    em40editatoms(1, 1, ich);
    EXPECT_EQ(usedpart(cm4.AtLocPG(1)), c.stored);
    EXPECT_EQ(shownerrors().count - before, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_NE(shownerrors().line1.find("wrong point group symbol"), std::string::npos);
    }
  }
  // Ok recomputes the multipole switch: level 0 for the only atom clears it.
  script({[] {
    presslabelled("n%one");
    key(KeyEnter);
  }});
  int ich = -1;
  em40editatoms(1, 1, ich);
  EXPECT_EQ(cm4.MultOrder(1), 0);
  EXPECT_EQ(baskeys.MultipoleModel, 0);
}

// Crenel then saw-tooth on counts 0/0: occupancy 1, position 1, only one switch on.
TEST_F(AtomEditor, CrenelThenSawTooth) {
  modul.NDim = 4;
  modul.NDimI = 1;
  em40test::cell("10 10 10 90 90 90");
  em40test::addatom(1, "C1", 2, 0, 0);
  script({[] {
            presslabelled("Use %crenel");
          },
          [] {
            seen.push_back(fieldtext("%Occupancy") + " " + fieldtext("%Position"));
            presslabelled("Use %saw-tooth");
          },
          [] {
            seen.push_back(fieldtext("%Occupancy") + " " + fieldtext("%Position"));
            seen.push_back(std::to_string(crwlogicquest(findbox("Use %crenel") - cross.CrwFr + 1)));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editatoms(1, 1, ich);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "1 0");
  EXPECT_EQ(seen[1], "1 1");
  EXPECT_EQ(seen[2], "0");
  EXPECT_EQ(cm4.NWave(1, 1), 1);
  EXPECT_EQ(cm4.NWave(1, 2), 1);
  EXPECT_EQ(cm4.ModFun(1, 1), 0);
  EXPECT_EQ(cm4.ModFun(1, 2), 1);
}

// Edit mode: ten rows for a harmonic atom, "Re%set" gives U of B = 2.5 in a cubic 10 A cell,
// "Fi%x all" and Ok clear every key but the occupancy's.
TEST_F(AtomEditor, EditModeResetAndFixAll) {
  em40test::cell("10 10 10 90 90 90");
  em40test::addatom(1, "C1", 2, 0, 0, {}, 1);
  em40test::addatom(2, "C2", 1, 0, 0, {}, 1);
  cm4.AdpInB = 0;
  script({[] {
            presslabelled("%Edit mode");
          },
          [] {
            seen.push_back(std::to_string(openrows().size()));
            pressbutton("Re%set");
            pressbutton("Fi%x all");
          },
          [] {
            for (const std::string& r : openrows()) seen.push_back(em40paredit::rowtext(r));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editatoms(1, 2, ich);
  ASSERT_EQ(seen.size(), 11u) << ::testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "10");
  for (int k = 5; k <= 7; ++k) EXPECT_NEAR(std::stof(seen[static_cast<std::size_t>(k)]), 0.031663f, 2e-6f);
  for (int k = 8; k <= 10; ++k) EXPECT_EQ(std::stof(seen[static_cast<std::size_t>(k)]), 0.f);
  EXPECT_EQ(keysof(1), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(keysof(2), std::vector<int>(10, 1));
  // The model keeps beta: B = 2.5 over 4 a^2.
  EXPECT_NEAR(cm4.Beta(1, 1), 2.5f / 400.f, 1e-7f);
}

// "Appl%y site symmetry" next to the mirror of P21/m (within the restriction builder's 0.0001):
// y = 1/4, U12 = U23 = 0 with their keys cleared (cctbx site_symmetry of (0.1, 0.26, 0.3):
// exact site y = 1/4, independent U11 U22 U33 U13). An atom off the mirror keeps everything.
TEST_F(AtomEditor, SiteSymmetryOnTheMirror) {
  em40test::cell("6 7 8 90 101 90");
  em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1},
                       {-1, 0, 0, 0, 1, 0, 0, 0, -1},
                       {-1, 0, 0, 0, -1, 0, 0, 0, -1},
                       {1, 0, 0, 0, -1, 0, 0, 0, 1}});
  symm.SymmTrans(2, 2, 1, 1) = 0.5f;
  symm.SymmTrans(2, 4, 1, 1) = 0.5f;
  em40test::addatom(1, "C1", 2, 0, 0, {}, 1);
  cm4.AtX(1, 1) = 0.1f;
  cm4.AtX(2, 1) = 0.25004f;
  cm4.AtX(3, 1) = 0.3f;
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, 1) = 0.001f * k;
  cm4.AdpInB = 1;
  script({[] {
    pressbutton("Appl%y site symmetry");
    key(KeyEnter);
  }});
  int ich = -1;
  em40editatoms(1, 1, ich);
  EXPECT_NEAR(cm4.AtX(2, 1), 0.25f, 1e-6f);
  EXPECT_NEAR(cm4.AtX(1, 1), 0.1f, 1e-6f);
  EXPECT_EQ(cm4.Beta(4, 1), 0.f);
  EXPECT_EQ(cm4.Beta(6, 1), 0.f);
  EXPECT_FLOAT_EQ(cm4.Beta(5, 1), 0.005f);
  EXPECT_EQ(keysof(1), (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 0, 1, 0}));
  cm4.AtX(2, 1) = 0.3f;
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, 1) = 0.001f * k;
  for (int k = 0; k < 10; ++k) keys.Key(cm4.AtParFirst(1) + k) = 1;
  script({[] {
    pressbutton("Appl%y site symmetry");
    key(KeyEnter);
  }});
  em40editatoms(1, 1, ich);
  EXPECT_FLOAT_EQ(cm4.AtX(2, 1), 0.3f);
  EXPECT_FLOAT_EQ(cm4.Beta(4, 1), 0.004f);
  EXPECT_EQ(keysof(1), std::vector<int>(10, 1));
}

TEST_F(AtomEditor, LockedAndEmptyRange) {
  em40test::addatom(1, "C1", 2, 0, 0);
  int ich = -1;
  em40editatoms(2, 1, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(quest.QuestLast, 0);
  units.StructureLocked = 1;
  script({[] {
    seen.push_back(quest.OkButton != 0 ? "ok" : "no ok");
    key(KeyEnter);
    key(KeyEsc);
  }});
  em40editatoms(1, 1, ich);
  EXPECT_EQ(seen, std::vector<std::string>{"no ok"});
  EXPECT_NE(ich, 0);
}

}  // namespace

namespace {

std::string openwavefields() {
  std::string s;
  for (const char* l : {"%Occupancy", "%Position", "ADP %2nd", "ADP %3rd", "ADP %4th", "ADP %5th", "ADP %6th"}) {
    const int g = em40paredit::numberfield(l);
    s += g > 0 && edw.EdwState(g) == 1 ? "1" : "0";
  }
  return s;
}

// The wave-count fields follow the ADP order: occupancy and position always, the ADP kinds of
// orders 2 .. min(order, 6).
TEST_F(AtomEditor, WaveFieldsFollowTheAdpOrder) {
  modul.NDim = 4;
  modul.NDimI = 1;
  em40test::cell("10 10 10 90 90 90");
  em40test::addatom(1, "C1", 1, 0, 0, {1, 1, 0, 0, 0, 0, 0});
  script({[] {
            seen.push_back(openwavefields());
            presslabelled("%harmonic");
          },
          [] {
            seen.push_back(openwavefields());
            presslabelled("%anharmonic");
          },
          [] {
            seen.push_back(openwavefields());
            em40paredit::arrow("->", 1);
          },
          [] {
            seen.push_back(openwavefields());
            key(KeyEnter);
          }});
  int ich = -1;
  em40editatoms(1, 1, ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"1100000", "1110000", "1111000", "1111100"}));
  EXPECT_EQ(cm4.AdpType(1), 4);
  EXPECT_EQ(cm4.NWave(1, 1), 1);
  EXPECT_EQ(cm4.NWave(1, 2), 1);
}

}  // namespace

namespace {

// Retypes the open edit window g (a global index) and leaves it with Tab.
void retypewindow(int g, const char* text) {
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 30; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

// The axis letter (k 0) or definition (k 1) window of axis row a: made after the multipole
// order field.
int axiswindow(int a, int k) { return edw.EdwFr + em40c.EudMultOrder - 1 + 1 + 2 * a + k; }

// Multipoles up to an order on an atom without them: the default local system is shown; a
// wrong axis letter and a definition naming no atom are refused with the old value kept;
// accepted ones are stored at once and survive applying the definition; Ok sets the switch.
TEST_F(AtomEditor, MultipoleLocalSystemChecks) {
  baskeys.MultipoleModel = 1;
  em40test::cell("10 10 10 90 90 90");
  em40test::addatom(1, "C1", 2, 0, 0);
  em40test::addatom(2, "C2", 2, 0, 0);
  script({[] { presslabelled("o%rder"); },
          [] {
            seen.push_back(std::string(usedpart(edw.EdwText(axiswindow(0, 0)))) + " " +
                           std::string(usedpart(edw.EdwText(axiswindow(1, 1)))));
            retypewindow(axiswindow(0, 0), "w");
          },
          [] {
            seen.push_back(shownerrors().line1);
            seen.push_back(std::string(usedpart(edw.EdwText(axiswindow(0, 0)))));
            retypewindow(axiswindow(0, 0), "Z");
          },
          [] {
            seen.push_back(std::string(usedpart(cm4.AtLocAxes(1))));
            retypewindow(axiswindow(1, 1), "Qq9");
          },
          [] {
            seen.push_back(shownerrors().line1);
            seen.push_back(shownerrors().line2.empty() ? "no second line" : "second line");
            seen.push_back(std::string(usedpart(cm4.AtLocAtoms(2, 1))));
            retypewindow(axiswindow(1, 1), "C2");
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editatoms(1, 2, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"x 0 1 0", "Error - the axis symbol is incorrect", "x", "zy",
                                            "Error - in the definition of local coordinate system", "second line",
                                            "0 1 0"}));
  EXPECT_EQ(usedpart(cm4.AtLocAxes(1)), "zy");
  EXPECT_EQ(usedpart(cm4.AtLocAtoms(2, 1)), "C2");
  EXPECT_EQ(cm4.MultOrder(1), 2);  // multipoles up to order 0
  EXPECT_EQ(baskeys.MultipoleModel, 1);
}

// In the edit mode "A%DP" is enabled for anharmonic atoms only and opens their tensors;
// "%Multipole(s)" for a kappa or multipole level.
TEST_F(AtomEditor, SpecialParameterButtons) {
  baskeys.MultipoleModel = 1;
  em40test::cell("10 10 10 90 90 90");
  em40test::addatom(1, "C1", 1, 0, 0);
  em40test::addatom(2, "C2", 3, 0, 1);
  script({[] { presslabelled("%Edit mode"); },
          [] {
            seen.push_back(std::to_string(but.ButtonState(findbutton("A%DP"))) +
                           std::to_string(but.ButtonState(findbutton("%Multipole(s)"))));
            em40paredit::arrow("%#", 1);
          },
          [] {
            seen.push_back(std::to_string(but.ButtonState(findbutton("A%DP"))) +
                           std::to_string(but.ButtonState(findbutton("%Multipole(s)"))));
            pressbutton("A%DP");
          },
          em40paredit::WhenReady{"%Fix all", [] {
            const std::vector<std::string> rows = openrows();
            seen.push_back(rows.empty() ? "" : rows.front() + " " + std::to_string(rows.size()));
            key(KeyEsc);
          }},
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editatoms(1, 2, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"33", "11", "C111 10"}));
}

// "%List" shows the chosen atom after applying the shown one's definition; Esc there keeps it.
TEST_F(AtomEditor, ListChoosesTheNextAtom) {
  for (int i = 1; i <= 3; ++i) em40test::addatom(i, "C" + std::to_string(i), 2, 0, 0);
  script({[] {
            retypefield("%Name", "c9");
            pressbutton("%List");
          },
          [] {
            const int g = selw.SelwFr + 2;
            press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
            key(KeyEnter);
          },
          [] {
            seen.push_back(fieldtext("%Name"));
            seen.push_back(fieldtext("%#"));
            pressbutton("%List");
          },
          [] { key(KeyEsc); },
          [] {
            seen.push_back(fieldtext("%Name"));
            seen.push_back(fieldtext("%#"));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editatoms(1, 3, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"C3", "3", "C3", "3"}));
  EXPECT_EQ(usedpart(cm4.Atom(1)), "C9");
}

}  // namespace
