// Adding riding hydrogens through the editor's dialogs on scripted events, on a P2_1
// structure on files: the placed methyl group, its keep commands, the cancellation, and the
// placement into composite parts and existing atoms.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/editm40.h"
#include "editm40/hydrogens/em40newath.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Binary mode keeps line ends as they are on disk, so two results compare byte for byte. A file
// that can't be opened gives an empty string.
std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Steps called while a dialog waits; after the last one the script runs dry.
std::vector<void (*)()>& steps() {
  // The list is static because nextstep is handed over as a plain function pointer and can't
  // capture anything.
  static std::vector<void (*)()> s;
  return s;
}
// Index of the next step to run. It is file-wide so that run() can check afterwards that it has
// reached steps().size().
std::size_t stepat = 0;
int dry = 0;
// Runs one step, then schedules itself again, so the next step finds the dialog in the state the
// last one left. stepat moves on before the step runs. With the steps used up, each call sends Esc
// instead; dry stops this after four (1 to 4), and the fifth call schedules nothing, so a dialog
// that ignores Esc doesn't keep the script going.
void nextstep() {
  if (stepat < steps().size()) {
    void (*f)() = steps()[stepat++];
    f();
    dllscriptcall(nextstep);
  } else if (++dry < 5) {
    key(KeyEsc);
    dllscriptcall(nextstep);
  }
}

// The comparison is exact and case-sensitive: a name typed as "h3a" is looked up as "H3a". Returns
// 0 when no atom has the name, which the tests use as proof of absence.
int slot(const char* name) {
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (usedpart(cm4.Atom(i)) == std::string_view(name)) return i;
  return 0;
}

// Field i given text and left, as the user leaves it.
void leave(int i, const std::string& text) {
  // Two numberings meet here: i counts from 1 within the dialog, while the focus wants the index
  // over all open dialogs. Field 1 is edw.EdwFr itself, hence the - 1. The Tab matters, since the
  // dialog reacts to the new value when the field is left.
  fequeststringedwopen(i, text);
  quest.QuestEdwFocus = edw.EdwFr + i - 1;
  key(KeyTab);
}

// The per-atom dialog filled for a methyl group on C3 riding on C2, and applied.
void methyl() {
  // Needs the number of neighbours set to 1 by an earlier step, because only then are three
  // hydrogen fields open. The names are typed in lower case on purpose: the atoms and commands are
  // expected as C2 and H3a.
  fequeststringedwopen(keepquest.KeepEdwNeighFirst, "c2");
  const char* h[3] = {"h3a", "h3b", "h3c"};
  for (int i = 0; i < 3; ++i) fequeststringedwopen(keepquest.KeepEdwHFirst + i, h[i]);
  fequestrealedwopen(keepquest.KeepEdwDist, 0.96f, false, false);
  pressbutton("Appl%y");
}


// What the per-atom dialog shows.
struct Shown {
  // type and nh come from the keep record, while neighbours and hydrogens count the open fields.
  // Comparing both shows whether the dialog follows the record.
  int type = 0, nh = 0, neighbours = 0, hydrogens = 0;
  bool anchorbox = false, anchorfields = false, locate = false;
  float torsion = 0.f;
  std::string error;
};
// One entry for each call of look(), in order. The numbers in the step comments are indices into
// this list, so a look() added in between shifts the expectations after it.
std::vector<Shown> seen;
// An index of 0 or less counts as closed without asking for its state.
bool isopen(int i) { return i > 0 && edwstatequest(i) == 1; }
void look() {
  Shown v;
  v.type = keepc.KeepType(1);
  v.nh = keepc.KeepNH(1);
  for (int i = 0; i < 5; ++i) {
    v.neighbours += isopen(keepquest.KeepEdwNeighFirst + i) ? 1 : 0;
    v.hydrogens += isopen(keepquest.KeepEdwHFirst + i) ? 1 : 0;
  }
  // States 1 and 2 both count as the box being offered: it is expected as offered before it is
  // clicked (entry 4) and after (entry 5).
  const int box = crwstatequest(keepquest.KeepCrwAnchor);
  v.anchorbox = box == 1 || box == 2;
  v.anchorfields = isopen(keepquest.KeepEdwAnchor) && isopen(keepquest.KeepEdwTors);
  // Read only from open fields; otherwise torsion stays 0, which can't be mistaken for the
  // expected 180.
  if (v.anchorfields) fequestrealfromedw(keepquest.KeepEdwTors, v.torsion);
  const int b = findbutton("Lo%cate position in map");
  v.locate = b > 0 && but.ButtonState(b) != 4;
  // Steps look after the error box has been closed with Enter, so this relies on shownerrors()
  // still holding the last message.
  v.error = shownerrors().line1;
  seen.push_back(v);
}
// An unknown label clicks nothing and reports nothing here; the mistake shows only in what the
// next look() records.
void clickbox(const char* label) {
  const int i = findbox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}

// Fixture that works on copies of a small structure in a scratch folder. SetUp loads them and
// keeps their bytes, run() drives the command through its dialogs, and the geometry helpers
// measure the atoms in memory. The model blocks are global, so SetUp resets them before each test.
class NewHydrogens : public DialogTest {
 protected:
  NewHydrogens() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornnewh").string();
    ASSERT_FALSE(dir_.empty());
    // The structure is opened by its bare name "s", so the working directory must be the scratch
    // folder. The old one is kept for TearDown.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    unitcloseall();
    resetstructureblocks();
    resetzakl();
    resetnewhrun();
    resetkeepc();
    resetkeepquest();
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    for (const char* e : {".m40", ".m50"})
      std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/editm40/newh_p21/s" + e, std::string("s") + e);
    // The name is a blank-padded field of 80 characters, 1 + 79, with its used length kept
    // separately.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    // An ASSERT that fails in SetUp makes gtest skip the test body, so no test runs on a
    // half-loaded structure.
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    baskeys.GraphicsOn = true;
    // Taken after loading and before any command, as the reference for tests that expect the files
    // untouched or restored.
    m40_ = readbytes("s.m40");
    m50_ = readbytes("s.m50");
    steps().clear();
    stepat = 0;
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // Drops events and calls still queued, so that a leftover nextstep can't fire in the next
    // test.
    dllscriptreset();
    unitcloseall();
    resetm50calls();
    // Must come before the folder is removed: Windows refuses to delete a current directory.
    std::filesystem::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // em40newath with the type dialog taken as it is, the atoms matching pattern chosen and these
  // steps in the per-atom dialogs.
  int run(const char* pattern, std::vector<void (*)()> s) {
    // All events are queued before em40newath is called, because it returns only when its dialogs
    // are over.
    key(KeyEnter);  // the type dialog
    type(pattern);
    key(KeyEnter);
    steps() = std::move(s);
    stepat = 0;
    dry = 0;
    dllscriptcall(nextstep);
    // Starts at -1, a value no test expects, so a command that leaves ich unset is noticed.
    int ich = -1;
    em40newath(ich);
    EXPECT_EQ(stepat, steps().size()) << "the dialogs ended before the steps";
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
    return ich;
  }
  // Coordinates are fractions of the cell edges, so the length is the square root of d·G·d with
  // the metric tensor G. With a = 5, G11 is 25, and a difference of 0.1 along a gives sqrt(0.01 *
  // 25) = 0.5. Atoms are taken where they stand; no symmetry image is tried.
  double distance(int a, int b) {
    double d[3], s = 0;
    for (int i = 0; i < 3; ++i) d[i] = cm4.AtX(i + 1, b) - cm4.AtX(i + 1, a);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += d[i - 1] * metrics.MetricDir(i, j, 1, 1) * d[j - 1];
    return std::sqrt(s);
  }
  // Angle in degrees at c, the middle argument. The same metric serves the three products, and uv
  // / sqrt(uu * vv) is the cosine.
  double angle(int a, int c, int b) {
    double u[3], v[3], uu = 0, vv = 0, uv = 0;
    for (int i = 0; i < 3; ++i) {
      u[i] = cm4.AtX(i + 1, a) - cm4.AtX(i + 1, c);
      v[i] = cm4.AtX(i + 1, b) - cm4.AtX(i + 1, c);
    }
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        const double g = metrics.MetricDir(i, j, 1, 1);
        uu += u[i - 1] * g * u[j - 1];
        vv += v[i - 1] * g * v[j - 1];
        uv += u[i - 1] * g * v[j - 1];
      }
    return std::acos(uv / std::sqrt(uu * vv)) * 180. / kPi;
  }
  // Returns a copy, so keys taken before a run can be compared with those after it, even if the
  // key records have moved.
  std::vector<int> keysof(int i) {
    return std::vector<int>(&keys.Key(cm4.AtParFirst(i)), &keys.Key(cm4.AtParFirst(i)) + cm4.AtParCount(i));
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
  std::string m40_, m50_;
};

TEST_F(NewHydrogens, MethylOnC3WithItsKeepCommands) {
  const std::vector<int> c1 = keysof(1), c3 = keysof(3), n1 = keysof(4);
  const int ich = run("c3", {[] { leave(keepquest.KeepEudNeigh, "1"); }, methyl});
  EXPECT_EQ(ich, 0);
  // Four atoms in the structure plus the three of the methyl group.
  ASSERT_EQ(cm4.NAtInd, 7);
  const int c = slot("C3"), h[3] = {slot("H3a"), slot("H3b"), slot("H3c")};
  ASSERT_EQ(c, 3);
  EXPECT_EQ(h[0], 5);  // after the last atom of the part
  for (int k = 0; k < 3; ++k) {
    ASSERT_GT(h[k], 0);
    EXPECT_NEAR(distance(c, h[k]), 0.96, 1e-4) << k;
    // 109.4712 is the ideal tetrahedral angle, arccos(-1/3). (k + 1) % 3 runs through the pairs
    // 0-1, 1-2 and 2-0.
    EXPECT_NEAR(angle(h[k], c, h[(k + 1) % 3]), 109.4712, 0.01) << k;
    EXPECT_NEAR(angle(h[k], c, 2), 109.4712, 0.01) << k;
    EXPECT_EQ(cm4.AdpType(h[k]), 1);
    EXPECT_EQ(usedpart(atomy.AtTypeName(cm4.AtType(h[k]), 1)), "H");
    EXPECT_FLOAT_EQ(cm4.Ai(h[k]), 1.f);
    for (int key : keysof(h[k])) EXPECT_EQ(key, 0);
  }
  // U(H) = 1.2 Ueq(C3), Ueq by cctbx (tools/ref/newh_p21_cctbx.py).
  std::ifstream ref(std::string(VORN_TEST_DATA) + "/editm40/newh_p21_cctbx.txt");
  std::string w1, w2;
  double ueq = 0;
  ref >> w1 >> w2 >> ueq;
  // Without the reference file ueq would stay 0 and the comparison below would mean nothing.
  ASSERT_GT(ueq, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cm4.Beta(1, h[k]), 1.2 * ueq, 1e-6);
  EXPECT_EQ(keysof(1), c1);
  EXPECT_EQ(keysof(3), c3);
  EXPECT_EQ(keysof(4), n1);
  // The switched-off command of C3 became the active one; no copy stays behind.
  const std::string m50 = readbytes("s.m50");
  EXPECT_NE(m50.find("keep hydro tetrahed C3 1 3 C2 0.96 H3a H3b H3c\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("keep ADP riding C3 1.2 H3a H3b H3c\n"), std::string::npos) << m50;
  EXPECT_EQ(m50.find("!keep"), std::string::npos) << m50;
  // The second occurrence of the three names must be the one in the ADP command: "keep ADP riding
  // C3 1.2 " is 23 characters long. Another copy of the names between the two commands would be
  // found first and give a different position.
  EXPECT_EQ(m50.find("H3a H3b H3c", m50.find("H3a H3b H3c") + 1), m50.find("keep ADP") + 23) << m50;
  EXPECT_FALSE(std::filesystem::exists("s.z40"));
  EXPECT_FALSE(std::filesystem::exists("s.z50"));
}

TEST_F(NewHydrogens, WithoutTheSwitchNoCommandIsWritten) {
  // Set here because SetUp has just reset newhrun. The atoms are still added; only the commands in
  // s.m50 are left out.
  newhrun.KeepSwitch = false;
  EXPECT_EQ(run("c3", {[] { leave(keepquest.KeepEudNeigh, "1"); }, methyl}), 0);
  EXPECT_EQ(cm4.NAtInd, 7);
  EXPECT_EQ(readbytes("s.m50"), m50_);
}

TEST_F(NewHydrogens, QuitAndEscRestoreTheFiles) {
  // C1 avoided, two hydrogens applied on C2 (neighbours C1 and C3), then the third parent
  // quit: Yes, or Esc without a question.
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Quit");
    // Static, since the steps are lambdas without captures. Static variables are initialised only
    // once, hence the assignments in each round.
    static bool escape;
    static int applied;
    escape = esc;
    applied = 0;
    const int ich = run("c*", {[] { pressbutton("Avoi%d->Go to next"); },
                               [] { leave(keepquest.KeepEudNeigh, "2"); },
                               [] {
                                 fequeststringedwopen(keepquest.KeepEdwNeighFirst, "C1");
                                 fequeststringedwopen(keepquest.KeepEdwNeighFirst + 1, "C3");
                                 fequeststringedwopen(keepquest.KeepEdwHFirst, "H2a");
                                 fequeststringedwopen(keepquest.KeepEdwHFirst + 1, "H2b");
                                 pressbutton("Appl%y->Go to next");
                               },
                               [] {
                                 // 4 + 2 = 6 proves that the hydrogens were really in the model
                                 // before quitting; otherwise the restored state checked below
                                 // would prove nothing. The second round starts from what the
                                 // first one restored.
                                 applied = cm4.NAtInd;
                                 if (escape) {
                                   key(KeyEsc);
                                 } else {
                                   pressbutton("%Quit");
                                   key(KeyTab);  // from No to Yes
                                   key(KeyEnter);
                                 }
                               }});
    EXPECT_EQ(applied, 6);
    EXPECT_EQ(ich, 1);
    EXPECT_EQ(readbytes("s.m40"), m40_);
    EXPECT_EQ(readbytes("s.m50"), m50_);
    EXPECT_FALSE(std::filesystem::exists("s.z40"));
    EXPECT_FALSE(std::filesystem::exists("s.z50"));
    EXPECT_EQ(cm4.NAtInd, 4);
    EXPECT_EQ(slot("H2a"), 0);
  }
}

// The counts that a change of geometry brings, the anchor of a rotatable group, the labels of
// the last parent, the failed name tests and the stand-in of the map location.
TEST_F(NewHydrogens, GeometryAnchorAndNameTests) {
  seen.clear();
  const int ich = run("c*", {
      [] {
        look();  // 0: tetrahedral, three neighbours, one hydrogen
        clickbox("T%rigonal");
      },
      [] {
        look();  // 1: two neighbours, one hydrogen
        clickbox("A%pical");
      },
      [] {
        look();  // 2
        // Five neighbours set under the apical geometry don't survive the return to tetrahedral:
        // entry 3 expects three neighbours and one hydrogen again.
        leave(keepquest.KeepEudNeigh, "5");
      },
      [] { clickbox("T%etraedric"); },
      [] {
        look();  // 3: three neighbours, one hydrogen
        // Neighbours and hydrogens share the places of the geometry: a tetrahedral atom with one
        // neighbour gets 4 - 1 = 3 hydrogens, and a trigonal one 3 - 1 = 2, as entry 6 shows.
        leave(keepquest.KeepEudNeigh, "1");
      },
      [] {
        look();  // 4: a methyl group, the anchor offered
        clickbox("%Use anchoring  =>");
      },
      [] {
        look();  // 5: anchor fields open, torsion 180
        clickbox("T%rigonal");
      },
      [] {
        look();  // 6: two hydrogens
        pressbutton("Avoi%d->Go to next");
      },
      [] { pressbutton("Lo%cate position in map"); },
      [] { key(KeyEnter); },  // the stand-in's error box
      [] {
        look();  // 7
        fequeststringedwopen(keepquest.KeepEdwNeighFirst, "");
        pressbutton("Appl%y->Go to next");
      },
      [] { key(KeyEnter); },
      [] {
        look();  // 8
        fequeststringedwopen(keepquest.KeepEdwNeighFirst, "cx");
        pressbutton("Appl%y->Go to next");
      },
      [] { key(KeyEnter); },
      [] {
        look();  // 9
        // Neighbour and anchor are acceptable this time, so the message in entry 10 concerns the
        // hydrogen name alone.
        fequeststringedwopen(keepquest.KeepEdwNeighFirst, "c1#s2");
        fequeststringedwopen(keepquest.KeepEdwAnchor, "c3");
        fequeststringedwopen(keepquest.KeepEdwHFirst, "h?");
        pressbutton("Appl%y->Go to next");
      },
      [] { key(KeyEnter); },
      [] {
        look();  // 10
        pressbutton("Avoi%d->Go to next");
      },
      [] {
        findbutton("Avoi%d");  // the last parent
        findbutton("Appl%y");
        pressbutton("%Quit");
      },
      [] { key(KeyEnter); },  // No: the dialog stays
      [] { key(KeyEsc); }});
  EXPECT_EQ(ich, 1);
  // Fatal on purpose: the checks below index seen up to 10.
  ASSERT_EQ(seen.size(), 11u);
  struct Want {
    int type, nh, neighbours, hydrogens;
    bool anchorbox, anchorfields, locate;
  };
  // Rows 0 to 6, the looks before the first parent is left. Types 11, 12 and 13 go with the
  // tetrahedral, trigonal and apical boxes. The later looks are checked by their error text.
  const Want want[7] = {{11, 1, 3, 1, false, false, false}, {12, 1, 2, 1, false, false, false},
                        {13, 1, 2, 1, false, false, false}, {11, 1, 3, 1, false, false, false},
                        {11, 3, 1, 3, true, false, true},   {11, 3, 1, 3, true, true, true},
                        {12, 2, 1, 2, true, true, true}};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(seen[k].type, want[k].type);
    EXPECT_EQ(seen[k].nh, want[k].nh);
    EXPECT_EQ(seen[k].neighbours, want[k].neighbours);
    EXPECT_EQ(seen[k].hydrogens, want[k].hydrogens);
    EXPECT_EQ(seen[k].anchorbox, want[k].anchorbox);
    EXPECT_EQ(seen[k].anchorfields, want[k].anchorfields);
    EXPECT_EQ(seen[k].locate, want[k].locate);
  }
  EXPECT_FLOAT_EQ(seen[5].torsion, 180.f);
  EXPECT_EQ(seen[7].error, "Error - \"em40newhlocate\" is not built yet");
  EXPECT_EQ(seen[8].error, "Error - the neighbor atom has not been specified");
  EXPECT_EQ(seen[9].error, "Error - atom \"Cx\" not present");
  EXPECT_EQ(seen[10].error, "Error - the atom name \"H?\" contains unacceptable symbol");
  EXPECT_EQ(readbytes("s.m40"), m40_);
  EXPECT_EQ(cm4.NAtInd, 4);
}

// Fields left with their values, and the selection button of the focused field: neighbours
// of C3 within 3 A, nearest first.
TEST_F(NewHydrogens, SelectionButtonFillsTheNeighbours) {
  static std::string label, first;
  static int nn = 0;
  static std::string typed;
  const int ich = run("c3", {[] { leave(keepquest.KeepEudNeigh, "3"); },  // unchanged
                             [] { leave(keepquest.KeepEdwNeighFirst + 1, "n1"); },
                             [] {
                               typed = usedpart(keepc.KeepAtName(3, 1));
                               nn = newhcall.NNeigh;
                               // The focus goes back to the first neighbour and the dialog is
                               // updated, as the button's label follows the focused field. The
                               // label is then read from the button and checked at the end.
                               quest.QuestEdwFocus = edw.EdwFr + keepquest.KeepEdwNeighFirst - 1;
                               refkeepupdatequest();
                               label = usedpart(but.ButtonText(but.ButtonFr + keepquest.KeepButtSelect - 1));
                               pressbutton(label);
                               key('S', DllAlt);  // every line of the list, then Ok
                               key(KeyEnter);
                             },
                             [] { first = usedpart(edwstringquest(keepquest.KeepEdwNeighFirst)); }});
  EXPECT_EQ(ich, 1);  // the script ends with Esc
  EXPECT_EQ(label, "Se%lect neighbors");
  EXPECT_EQ(nn, 3);
  EXPECT_EQ(typed, "n1");  // taken as typed when the field is left
  EXPECT_EQ(first, "C2");
}

TEST_F(NewHydrogens, TypeDialogTakesKnownTypesOnly) {
  EXPECT_EQ(em40hydrogentype(), 3);
  // With no H among the names, the smallest first FFBasic value decides: 6, 7 and 8 give type 1.
  atomy.AtTypeName(3, 1) = "O ";  // no hydrogen type: the least scattering at zero angle
  atomy.FFBasic(1, 1, 1) = 6.f;
  atomy.FFBasic(1, 2, 1) = 7.f;
  atomy.FFBasic(1, 3, 1) = 8.f;
  EXPECT_EQ(em40hydrogentype(), 1);
  atomy.AtTypeName(3, 1) = "D ";
  // Type 1 still has the smallest value, yet the answer is 3: here the type named D is preferred.
  atomy.Radiation = 2;
  EXPECT_EQ(em40hydrogentype(), 3);
  atomy.Radiation = 1;
  atomy.AtTypeName(3, 1) = "H ";
  static std::string error;
  dllscriptcall([] {
    fequeststringedwopen(1, "xy");
    key(KeyEnter);
    dllscriptcall([] {
      error = shownerrors().line1;
      key(KeyEnter);  // the error box
      dllscriptcall([] {
        fequeststringedwopen(1, "n");
        key(KeyEnter);
        key(KeyEsc);  // the atom selection
      });
    });
  });
  int ich = -1;
  em40newath(ich);
  // Leaving at the atom selection returns 0, whereas quitting the per-atom dialogs returns 1.
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(error, "Error - The atom type \"Xy\" not defined, try again.");
  // The "n" typed at the second attempt is stored as type 2; the rejected "xy" leaves no trace.
  EXPECT_EQ(zakl.HydrogenType, 2);
  EXPECT_FALSE(std::filesystem::exists("s.z40"));
}

TEST_F(NewHydrogens, EmptySelectionEndsWithNothingLeft) {
  key(KeyEnter);
  key(KeyEsc);  // the atom selection
  int ich = -1;
  em40newath(ich);
  EXPECT_EQ(ich, 0);
  // No working copy may stay behind, even when the command ends before any atom is chosen.
  EXPECT_FALSE(std::filesystem::exists("s.z40"));
  EXPECT_FALSE(std::filesystem::exists("s.z50"));
  EXPECT_EQ(readbytes("s.m40"), m40_);
}

}  // namespace
