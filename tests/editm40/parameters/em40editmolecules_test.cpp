// The molecule editor on scripted events: labels, names, point groups, storing the shown
// position, and the lock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "crystal/model/cm4.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/model/molecd.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/setpos.h"
#include "crystal/atoms/shiftkiat.h"
#include "editm40/parameters/em40editmolecules.h"
#include "editm40/molecule_scratch.h"
#include "em40paredit_scratch.h"
#include "editm40/em40scratch.h"
#include "editm40/parameters/em40editatoms.h"
#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/vornreset.h"
#include "main/modkon.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "platform/messages/shownerrors.h"

using namespace vorn;
using namespace dialogtest;
using em40paredit::arrow;
using em40paredit::openrows;
using em40paredit::retyperow;
using printdialogtest::script;

namespace {

std::vector<std::string> seen;

// The k-th edit window of the dialog (1: molecule, 2: name, 3: position, 4: reference point,
// 5: point group).
int window(int k) { return edw.EdwFr + k - 1; }

void retypewindow(int k, const char* text) {
  const int g = window(k);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

class MoleculeEditor : public DialogTest {
 protected:
  MoleculeEditor() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    setmodkon();
    resetpointgroupssymbols();
    seen.clear();
    em40test::cell("8 9 10 90 90 90");
    em40test::addatom(1, "C1", 2, 0, 0);
    molecp.NMolec = molecp.NMolecLen = 2;
    const char* names[2] = {"Ma", "Mb"};
    int key = 127040;
    for (int m = 1; m <= 2; ++m) {
      molecp.MolName(m) = tofield(names[m - 1], 8);
      molecp.NMolPos(m) = 1;
      molecp.PointGroup(m) = tofield("1", 8);
      molecp.MolRefType(m) = 1;
      const int p = 20 * (m - 1) + 1;
      molecp.PosParFirst(p) = key;
      shiftkimol(p, 0, 0, 0, 0, 1);
      key += molecp.PosParCount(p);
      molecp.PosAi(p) = 1.f;
      molecp.PosTrans(1, p) = 0.1f * m;
      molecp.PosSign(p) = 1;
    }
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

TEST_F(MoleculeEditor, LabelsLineUp) {
  script({[] {
    seen = openrows();
    key(KeyEsc);
  }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_NE(ich, 0);
  // The seven rows after the name, position and point-group windows.
  std::vector<std::string> rows;
  for (const std::string& s : seen)
    if (s.find("mol") != std::string::npos || s.find("trans") != std::string::npos || s == "   phi" ||
        s == "   chi" || s == "   psi")
      rows.push_back(s);
  EXPECT_EQ(rows, (std::vector<std::string>{" aimol", "   phi", "   chi", "   psi", "xtrans", "ytrans", "ztrans"}));
}

// Point groups: a Schoenflies symbol in any case is stored as the table writes it; "D3" keeps
// the index of its first entry ("321"), which the Hermann-Mauguin list then starts from; an
// unknown symbol is refused.
TEST_F(MoleculeEditor, PointGroupLookUp) {
  script({[] {
            retypewindow(5, "d2h");
          },
          [] {
            seen.push_back(std::string(usedpart(molecp.PointGroup(1))));
            retypewindow(5, "xyz");
          },
          [] {
            seen.push_back(shownerrors().line1);
            seen.push_back(std::string(usedpart(molecp.PointGroup(1))));
            retypewindow(5, "D3");
          },
          [] {
            seen.push_back(std::string(usedpart(molecp.PointGroup(1))));
            pressbutton("%Hermann-Mauguin short");
            key(KeyEnter);  // the list, with the current group selected
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "D2h");
  EXPECT_NE(seen[1].find("the point group isn't on the list"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[2], "D2h");
  EXPECT_EQ(seen[3], "D3");
  EXPECT_EQ(usedpart(molecp.PointGroup(1)), "321");
}

// Names: an atom's or another molecule's name and a pattern character are refused, the own
// name accepted.
TEST_F(MoleculeEditor, NameChecks) {
  script({[] {
            retypewindow(2, "c1");
          },
          [] {
            seen.push_back(shownerrors().line1);
            retypewindow(2, "mb");
          },
          [] {
            seen.push_back(shownerrors().line1);
            retypewindow(2, "M*");
          },
          [] {
            seen.push_back(shownerrors().line1);
            retypewindow(2, "ma");
          },
          [] {
            seen.push_back(std::string(usedpart(molecp.MolName(1))));
            retypewindow(2, "mc");
          },
          [] { key(KeyEnter); }});
  const long before = shownerrors().count;
  int ich = -1;
  em40editmolecules(ich);
  ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
  EXPECT_NE(seen[0].find("The name already exists"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("The name already exists"), std::string::npos) << seen[1];
  EXPECT_NE(seen[2].find("Unacceptable symbol in the molecule name"), std::string::npos) << seen[2];
  EXPECT_EQ(seen[3], "Ma");
  EXPECT_EQ(shownerrors().count - before, 3);
  EXPECT_EQ(usedpart(molecp.MolName(1)), "Mc");
  EXPECT_EQ(usedpart(molecp.MolName(2)), "Mb");
}

// A value typed for the shown position survives choosing another molecule and coming back.
TEST_F(MoleculeEditor, TypedValueSurvivesSwitchingMolecules) {
  script({[] {
            retyperow("xtrans", "0.3");
            arrow("%Molecule #", 1);
          },
          [] {
            seen.push_back(em40paredit::rowtext("xtrans"));
            arrow("%Molecule #", -1);
          },
          [] {
            seen.push_back(em40paredit::rowtext("xtrans"));
            key(KeyEsc);
          }});
  int ich = -1;
  em40editmolecules(ich);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(std::stof(seen[0]), 0.2f);
  EXPECT_FLOAT_EQ(std::stof(seen[1]), 0.3f);
  EXPECT_FLOAT_EQ(molecp.PosTrans(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(molecp.PosTrans(1, 21), 0.2f);
}

TEST_F(MoleculeEditor, LockedStructureHasNoOk) {
  units.StructureLocked = 1;
  script({[] {
    seen.push_back(quest.OkButton != 0 ? "ok" : "no ok");
    key(KeyEsc);
  }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(seen, std::vector<std::string>{"no ok"});
  EXPECT_NE(ich, 0);
}

}  // namespace

namespace {

// Cartesian coordinates of the atoms that position p makes of model atoms 501..503.
std::vector<float> generated(int p) {
  std::vector<float> out;
  for (int a = 501; a <= 503; ++a) {
    float d[3], g[3];
    for (int c = 1; c <= 3; ++c) d[c - 1] = cm4.AtX(c, a) - molecp.MolRefPoint(c, 1);
    for (int r = 1; r <= 3; ++r) {
      g[r - 1] = molecp.MolRefPoint(r, 1) + molecp.PosTrans(r, p);
      for (int c = 1; c <= 3; ++c) g[r - 1] += molecd.RotMol(r, c, p) * d[c - 1];
    }
    for (int r = 1; r <= 3; ++r) {
      float x = 0.f;
      for (int c = 1; c <= 3; ++c) x += metrics.OrthoMat(r, c, 1, 1) * g[c - 1];
      out.push_back(x);
    }
  }
  return out;
}

// Defining local systems of the model and of the actual molecule re-expresses the angles so
// that no generated atom moves (beyond the 0.001 degree rounding of the angles).
TEST_F(MoleculeEditor, LocalSystemKeepsTheAtoms) {
  em40test::cell("8 9 10 80 95 105");
  const char* names[3] = {"C11", "C12", "C13"};
  const float xyz[3][3] = {{0.1f, 0.05f, 0.02f}, {0.25f, 0.1f, 0.0f}, {0.12f, 0.2f, 0.1f}};
  for (int a = 0; a < 3; ++a) {
    em40test::addatom(501 + a, names[a], 1, 0, 0);
    for (int c = 0; c < 3; ++c) cm4.AtX(c + 1, 501 + a) = xyz[a][c];
  }
  molecp.NMolAt(1) = molecp.MolNAtAll(1) = 3;
  molecp.MolPart(1) = 1;
  molecp.MolRefType(1) = 0;
  for (int c = 1; c <= 3; ++c) molecp.MolRefPoint(c, 1) = xyz[0][c - 1];
  molecp.MolRefAtom(1) = tofield("C11", 8);
  const int p = 1;
  molecp.PosAngles(1, p) = 12.f;
  molecp.PosAngles(2, p) = 33.f;
  molecp.PosAngles(3, p) = -47.f;
  molecp.PosTrans(2, p) = 0.2f;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      molecd.PosFrameIn(r, c, p) = metrics.OrthoMat(r, c, 1, 1);
      molecd.PosFrameOut(r, c, p) = metrics.OrthoMatInv(r, c, 1, 1);
    }
  crlsetrotmat(p);
  const std::vector<float> before = generated(p);
  molecp.NPosLoc(p) = 2;
  molecp.PosLocAxes(1, p) = "xy";
  molecp.PosLocAxes(2, p) = "zx";
  molecp.PosLocDef(1, 1, p) = tofield("C12", 27);
  molecp.PosLocDef(2, 1, p) = tofield("C13", 27);
  molecp.PosLocDef(1, 2, p) = tofield("0.4 0.3 0.1", 27);
  molecp.PosLocDef(2, 2, p) = tofield("0.1 0.5 0.2", 27);
  script({[] {
            pressbutton("%Define local coordinate system");
            key(KeyEnter);  // the local-system dialog as it stands
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  const std::vector<float> after = generated(p);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-4f) << k;
  bool changed = false;
  const float old[3] = {12.f, 33.f, -47.f};
  for (int k = 1; k <= 3; ++k) {
    const float a = molecp.PosAngles(k, p);
    EXPECT_NEAR(1000.f * a, std::round(1000.f * a), 0.02f) << k;
    changed = changed || std::fabs(a - old[k - 1]) > 0.01f;
  }
  EXPECT_TRUE(changed);
}

}  // namespace

namespace {

// "Appl%y site symmetry": a position whose reference point lies next to the mirror of P21/m
// gets its y translation put on the mirror and its key cleared; a general one stays.
TEST_F(MoleculeEditor, SiteSymmetryOfAPosition) {
  em40test::cell("6 7 8 90 101 90");
  em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1},
                       {-1, 0, 0, 0, 1, 0, 0, 0, -1},
                       {-1, 0, 0, 0, -1, 0, 0, 0, -1},
                       {1, 0, 0, 0, -1, 0, 0, 0, 1}});
  symm.SymmTrans(2, 2, 1, 1) = 0.5f;
  symm.SymmTrans(2, 4, 1, 1) = 0.5f;
  molecp.MolPart(1) = 1;
  for (int c = 1; c <= 3; ++c) molecp.MolRefPoint(c, 1) = 0.1f * c;
  const int first = molecp.PosParFirst(1);
  struct Case {
    float y;
    float want;
    int key;
  };
  for (const Case c : {Case{0.050004f, 0.05f, 0}, Case{0.1f, 0.1f, 1}}) {
    SCOPED_TRACE(c.y);
    molecp.PosTrans(1, 1) = 0.f;
    molecp.PosTrans(2, 1) = c.y;
    molecp.PosTrans(3, 1) = 0.f;
    for (int r = 1; r <= 3; ++r)
      for (int k = 1; k <= 3; ++k) {
        molecd.PosFrameIn(r, k, 1) = metrics.OrthoMat(r, k, 1, 1);
        molecd.PosFrameOut(r, k, 1) = metrics.OrthoMatInv(r, k, 1, 1);
      }
    crlsetrotmat(1);
    for (int k = 0; k < 7; ++k) keys.Key(first + k) = 1;
    script({[] {
      pressbutton("Appl%y site symmetry");
      key(KeyEnter);
    }});
    int ich = -1;
    em40editmolecules(ich);
    EXPECT_NEAR(molecp.PosTrans(2, 1), c.want, 1e-6f);
    EXPECT_EQ(keys.Key(first + 5), c.key);
    EXPECT_EQ(keys.Key(first + 4), 1);
    EXPECT_EQ(keys.Key(first + 6), 1);
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The molecule editor on the structure "s": the (3+1) basic data and the molecule fixture
// (molecule Mol1, positions pos#1 with one wave of each kind and pos#2 without waves), read
// from a scratch directory.
class MoleculeEditorOnFile : public em40test::MoleculeOnFile {
 protected:
  void SetUp() override {
    MoleculeOnFile::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(molecp.NMolPos(1), 2);
    setmodkon();
    resetpointgroupssymbols();
    seen.clear();
  }
  // Cartesian coordinates of the atoms the positions generate.
  static std::vector<float> generatedatoms() {
    setmol(1, 0);
    std::vector<float> out;
    for (int i = cm4.NAtInd + 1; i <= cm4.NAtAll; ++i)
      for (int r = 1; r <= 3; ++r) {
        float x = 0.f;
        for (int c = 1; c <= 3; ++c) x += metrics.OrthoMat(r, c, 1, 1) * cm4.AtX(c, i);
        out.push_back(x);
      }
    return out;
  }
};

std::string buttonstate(const std::string& label) {
  return std::to_string(but.ButtonState(findbutton(label)));
}

// The pop-up lists only the kinds with waves: with one wave of each kind the fourth item is
// "Tensor T"; with the occupancy and position counts set to 0 it is the first. A position
// without waves has the button disabled. The counts typed reach the position at Ok.
TEST_F(MoleculeEditorOnFile, ModulationMenuListsTheKindsWithWaves) {
  ASSERT_EQ(molecp.PosNOcc(1), 1);
  ASSERT_EQ(molecp.PosNPos(1), 1);
  ASSERT_EQ(molecp.PosNTls(1), 1);
  static std::vector<std::string> first, second;
  first.clear();
  second.clear();
  script({[] {
            seen.push_back(buttonstate("Ed%it modulation parameters"));
            pressbutton("Ed%it modulation parameters");
          },
          [] {
            for (int k = 0; k < 3; ++k) key(KeyDown);
            key(KeyEnter);
          },
          em40paredit::WhenReady{"%Fix all", [] {
            first = openrows();
            key(KeyEsc);
          }},
          [] {
            retypewindow(em40paredit::numberfield("Occ%upancy") - edw.EdwFr + 1, "0");
            retypewindow(em40paredit::numberfield("Po%sition") - edw.EdwFr + 1, "0");
            pressbutton("Ed%it modulation parameters");
          },
          [] { key(KeyEnter); },
          em40paredit::WhenReady{"%Fix all", [] {
            second = openrows();
            key(KeyEsc);
          }},
          [] { arrow("%Position #", 1); },
          [] {
            seen.push_back(buttonstate("Ed%it modulation parameters"));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "3"}));
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.front().find("T11"), std::string::npos) << ::testing::PrintToString(first);
  EXPECT_EQ(second, first);
  EXPECT_EQ(molecp.PosNOcc(1), 0);
  EXPECT_EQ(molecp.PosNPos(1), 0);
  EXPECT_EQ(molecp.PosNTls(1), 1);
}

// On a position without waves: crenel raises the occupancy count to 1; saw-tooth then turns
// crenel off, keeps that count and raises the position count; Ok stores both.
TEST_F(MoleculeEditorOnFile, CrenelAndSawToothSetTheCounts) {
  ASSERT_EQ(molecp.PosNOcc(2), 0);
  ASSERT_EQ(molecp.PosNPos(2), 0);
  script({[] { arrow("%Position #", 1); },
          [] {
            const int g = findbox("Use %crenel");
            click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
          },
          [] {
            seen.push_back(edw.EdwText(em40paredit::numberfield("Occ%upancy")));
            const int g = findbox("Use sa%w-tooth");
            click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
          },
          [] {
            seen.push_back(std::string(usedpart(edw.EdwText(em40paredit::numberfield("Occ%upancy")))) + " " +
                           std::string(usedpart(edw.EdwText(em40paredit::numberfield("Po%sition")))) + " " +
                           (crwlogicquest(findbox("Use %crenel") - cross.CrwFr + 1) ? "crenel" : "no crenel"));
            key(KeyEnter);
          }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(std::string(usedpart(seen[0])), "1");
  EXPECT_EQ(seen[1], "1 1 no crenel");
  EXPECT_EQ(molecp.PosNOcc(2), 1);
  EXPECT_EQ(molecp.PosNPos(2), 1);
  EXPECT_EQ(molecp.PosOccFun(2), 0);
  EXPECT_NE(molecp.PosPosFun(2), 0);
}

// "Define coordin%ate system" edits the molecule's point-group system: the rows show the
// file's definitions; the box turned off and Esc keep the switch off with the definitions.
TEST_F(MoleculeEditorOnFile, PointGroupCoordinateSystem) {
  ASSERT_EQ(molecp.MolLocFlag(1), 1);
  const std::string axes = molecp.MolLocAxes(1), def1 = molecp.MolLocDef(1, 1);
  script({[] { pressbutton("Define coordin%ate system"); },
          [] {
            std::string rows;
            for (int g = edw.EdwFr; g <= edw.EdwMax; ++g)
              if (edw.EdwState(g) == 1) rows += std::string(usedpart(edw.EdwText(g))) + "|";
            seen.push_back(rows);
            const int g = findbox("%Use local system");
            click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
          },
          [] {
            int open = 0;
            for (int g = edw.EdwFr; g <= edw.EdwMax; ++g) open += edw.EdwState(g) == 1;
            seen.push_back(std::to_string(open));
            key(KeyEsc);
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("0 0 1"), std::string::npos) << seen[0];
  EXPECT_EQ(seen[1], "0");
  EXPECT_EQ(molecp.MolLocFlag(1), 0);
  EXPECT_EQ(molecp.MolLocAxes(1), axes);
  EXPECT_EQ(molecp.MolLocDef(1, 1), def1);
}

// Local systems defined on pos#1 of the fixture re-express its angles so that every atom the
// positions generate stays where it was (within 1e-4 A), the angles rounded to 0.001 degree.
TEST_F(MoleculeEditorOnFile, LocalSystemKeepsTheGeneratedAtoms) {
  const std::vector<float> before = generatedatoms();
  ASSERT_EQ(before.size(), 24u);
  const int p = 1;
  molecp.NPosLoc(p) = 2;
  molecp.PosLocAxes(1, p) = "xy";
  molecp.PosLocAxes(2, p) = "zx";
  molecp.PosLocDef(1, 1, p) = tofield("C1", 27);
  molecp.PosLocDef(2, 1, p) = tofield("C2", 27);
  molecp.PosLocDef(1, 2, p) = tofield("0.4 0.3 0.1", 27);
  molecp.PosLocDef(2, 2, p) = tofield("0.1 0.5 0.2", 27);
  const float old[3] = {molecp.PosAngles(1, p), molecp.PosAngles(2, p), molecp.PosAngles(3, p)};
  script({[] {
            pressbutton("%Define local coordinate system");
            key(KeyEnter);
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editmolecules(ich);
  EXPECT_EQ(ich, 0);
  const std::vector<float> after = generatedatoms();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-4f) << k;
  bool changed = false;
  for (int k = 1; k <= 3; ++k) {
    const float a = molecp.PosAngles(k, p);
    EXPECT_NEAR(1000.f * a, std::round(1000.f * a), 0.02f) << k;
    changed = changed || std::fabs(a - old[k - 1]) > 0.01f;
  }
  EXPECT_TRUE(changed);
}

}  // namespace

namespace {

std::string wavefieldsopen() {
  std::string s;
  for (const char* l : {"%Occupancy", "%Position", "ADP %2nd", "ADP %3rd", "ADP %4th", "ADP %5th", "ADP %6th"}) {
    const int g = em40paredit::numberfield(l);
    s += g > 0 && edw.EdwState(g) == 1 ? "1" : "0";
  }
  return s;
}

// The atom editor on the model atoms of the molecule: the third ADP kind reads "%Use TLS" and
// is chosen for an atom of the molecule's TLS, which shows the harmonic-ADP waves; harmonic
// and back to TLS are stored.
TEST_F(MoleculeEditorOnFile, AtomEditorOnTheMoleculeOffersTls) {
  ASSERT_EQ(cm4.AdpType(501), 0);
  ASSERT_GT(cm4.AtMolFlag(501), 0);
  script({[] {
            const int g = findbox("%Use TLS");
            seen.push_back(g > 0 && crwlogicquest(g - cross.CrwFr + 1) ? "TLS chosen" : "not chosen");
            seen.push_back(wavefieldsopen());
            const int h = findbox("%harmonic");
            click(cross.CrwXMin(h), cross.CrwXMax(h), cross.CrwYMin(h), cross.CrwYMax(h));
          },
          [] { key(KeyEnter); }});
  int ich = -1;
  em40editatoms(501, 502, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"TLS chosen", "1110000"}));
  EXPECT_EQ(cm4.AdpType(501), 2);
  script({[] {
            const int g = findbox("%Use TLS");
            click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
          },
          [] { key(KeyEnter); }});
  em40editatoms(501, 502, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.AdpType(501), 0);
}

}  // namespace
