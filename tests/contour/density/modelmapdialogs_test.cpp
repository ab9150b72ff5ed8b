// The dialogs of model maps driven by scripted keys and presses: the map parameters with the
// error-map fields, the terms of deformation maps, the p.d.f. atom with its weight (site
// multiplicities of tools/ref/ctipdf_gemmi.py in a P 1 2 1 variant of the pm1 structure) and
// the t range, and the Monte-Carlo parameters of a curve.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contour/density/condefparfordencalc.h"
#include "contour/contour.h"
#include "contour/density/ctipdf.h"
#include "contour/viewer/rezmc.h"
#include "crystal/model/cm4.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"
#include "scratchstructure.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// What a scripted call saw while the dialog was open.
struct Seen {
  std::map<std::string, std::string> edws;  // open edit windows: label without "%" -> text
  int focus = 0;                            // dialog-local edit window with the focus
  int boxes = 0;
  std::string title;
};
// Global because the scripts are plain function pointers and cannot capture; it outlives a test,
// so it has to be cleared between uses.
std::vector<Seen> seen;

// Strips blanks at both ends. An all-blank field gives an empty string before substr could be
// handed npos.
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Records the state of the dialog at the moment the script reaches this call. The windows of a
// dialog are a range of global indices, so everything is read relative to its first one.
void look() {
  Seen s;
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edw.EdwState(i) == 1) {
      std::string l(usedpart(edw.EdwLabel(i)));
      l.erase(std::remove(l.begin(), l.end(), '%'), l.end());
      // Keyed by label, so two open windows with the same label would leave one entry, that of the
      // later window.
      s.edws[trim(l)] = trim(edw.EdwText(i));
    }
  // Turns the global index into a position counted from 1, e.g. first window 5 and focus 7 give 3.
  // A focus below the dialog's first edit window counts as 0.
  s.focus = quest.QuestEdwFocus >= edw.EdwFr ? quest.QuestEdwFocus - edw.EdwFr + 1 : 0;
  // Counts check boxes and radio buttons together, whatever their state.
  s.boxes = cross.CrwMax - cross.CrwFr + 1;
  s.title = trim(quest.QuestTitle(quest.QuestLast));
  seen.push_back(s);
}

// Replaces the text of the field that has the focus. Thirty backspaces from the end clear up to 30
// characters; a longer proposal would leave its beginning in front of the new text.
void retype(const char* text) {
  key(KeyEnd);
  for (int i = 0; i < 30; ++i) key(KeyBackspace);
  type(text);
}

// Scripts are queued before the dialog is called, and the dialog then consumes them, so a test
// sets the globals, queues its keys, calls the dialog and checks the globals and seen.
class ModelMapDialogs : public scratchtest::ScratchDir<DialogTest> {
 protected:
  ModelMapDialogs() : ScratchDir(1400) {}
  void SetUp() override {
    // The scratch directory and the dialog environment come first, then the globals the dialogs
    // write, so no test starts from values stored by another.
    ScratchDir::SetUp();
    resetcontour();
    resetctipdf();
    seen.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // Runs after the loop has removed dialogs that a failed test left open.
    ScratchDir::TearDown();
  }
  // The pm1 structure, its symmetry P 1 2 1 in a monoclinic cell when p2.
  void structure(bool p2) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    // Overwriting lets a test call structure() more than once in the same directory.
    fs::copy_file(from / "pm1.m40", dir_ / "pm1.m40", fs::copy_options::overwrite_existing);
    std::ifstream in(from / "pm1.m50");
    std::ofstream out(dir_ / "pm1.m50");
    for (std::string l; std::getline(in, l);) {
      // The four edits belong together: cell angles, space group, no inversion centre, and the
      // second operator written right after the identity, which makes it operator 2.
      if (p2 && l.rfind("cell", 0) == 0) l = "cell 5.1 6.2 7.3 90 95 90";
      if (p2 && l.rfind("spgroup", 0) == 0) l = "spgroup P2 3 1";
      if (p2 && l == "centro") continue;
      out << l << "\n";
      if (p2 && l == "symmetry x y z") out << "symmetry -x y -z\n";
    }
    // The file must be closed here, since its buffered lines have to be on disk before vornreset()
    // loads the structure.
    out.close();
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    units.ErrFlag = 0;
    file.StructureName = tofield("pm1", 80);
    file.StructureNameLen = 3;
    vornreset();
    // Drops the error flag and the console text of loading, so that what a test finds later comes
    // from its own dialog.
    units.ErrFlag = 0;
    console();
  }
};

}  // namespace

// Each row sets the globals, runs its script and lists the return code and the values expected
// afterwards.
TEST_F(ModelMapDialogs, MapParameters) {
  struct Case {
    const char* what;
    int mapkind, kind, mcon, steps, oldnorm;
    void (*script)();
    int ich, kindafter, mconafter, stepsafter, oldnormafter;
  } cases[] = {
      {"steps 0 shown as 1000", 2, 0, 1, 0, 0, [] {
         dllscriptcall(look);
         key(KeyEnter);
       },
       0, 0, 1, 1000, 0},
      {"ticking and unticking the error map", 2, 0, 0, 0, 0, [] {
         dllscriptcall(look);
         // The first Alt+E opens the error-map fields and the second closes them. The 1000
         // proposed meanwhile is stored although the error map ends up off.
         key('E', DllAlt);
         dllscriptcall(look);
         key('E', DllAlt);
         dllscriptcall(look);
         key(KeyEnter);
       },
       0, 0, 0, 1000, 0},
      {"steps typed after ticking", 3, 0, 0, 0, 0, [] {
         // Ticking the box moves the focus to the number of steps, so the text can be typed
         // without selecting the field.
         key('E', DllAlt);
         retype("250");
         key(KeyEnter);
       },
       0, 0, 1, 250, 0},
      {"Esc stores nothing", 2, 0, 0, 0, 0, [] {
         key('E', DllAlt);
         key('D', DllAlt);
         key('O', DllAlt);
         // All three switches have been changed by now, so the row fails if one of them is written
         // before the dialog is confirmed.
         key(KeyEsc);
       },
       1, 0, 0, 0, 0},
      {"deformation map and old normalization", 2, 0, 0, 300, 0, [] {
         // For map kinds 2 and 3 this is a check box that switches the density kind between 0 and
         // 2; for kind 4 the same key picks a radio button.
         key('D', DllAlt);
         key('O', DllAlt);
         key(KeyEnter);
       },
       0, 2, 0, 300, 1},
      {"deformation map off", 3, 2, 0, 300, 1, [] {
         key('D', DllAlt);
         key(KeyEnter);
       },
       0, 0, 0, 300, 1},
      {"valence density, no normalization box", 4, 0, 0, 300, 1, [] {
         dllscriptcall(look);
         // The old normalization flag goes in as 1 and must come out as 1, because this dialog has
         // no box for it.
         key('V', DllAlt);
         key(KeyEnter);
       },
       0, 1, 0, 300, 1},
      {"deformation density", 4, 6, 0, 300, 0, [] {
         key('D', DllAlt);
         key(KeyEnter);
       },
       0, 2, 0, 300, 0},
      {"gradient vector", 4, 1, 1, 300, 0, [] {
         key('R', DllAlt);
         key(KeyEnter);
       },
       0, 6, 1, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each row a fresh fixture inside one test. Calling them in this order keeps the pairs
    // balanced with the SetUp before the body and the TearDown after it.
    TearDown();
    SetUp();
    zaklc.MapKind = c.mapkind;
    zaklc.DensityKind = c.kind;
    covar.MCOn = c.mcon;
    covar.MCCycles = c.steps;
    // Differs from the 5 proposed after a reset, so replacing the kept limit by the default would
    // show.
    covar.MCErrLimit = 2.5f;
    pdf.OldNormalisation = c.oldnorm;
    c.script();
    // Neither expected code is -1, so a dialog that returns without setting ich fails.
    int ich = -1;
    condefparfordencalc(ich);
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(ich, c.ich) << console();
    EXPECT_EQ(zaklc.DensityKind, c.kindafter);
    EXPECT_EQ(covar.MCOn, c.mconafter);
    EXPECT_EQ(covar.MCCycles, c.stepsafter);
    EXPECT_EQ(covar.MCErrLimit, 2.5f);
    EXPECT_EQ(pdf.OldNormalisation, c.oldnormafter);
  }
}

TEST_F(ModelMapDialogs, MapParametersShowWhatTheySet) {
  // The error-map fields open with the focus on the first, and close again.
  zaklc.MapKind = 2;
  // Looks and keys alternate, so each entry of seen shows the dialog after the keys queued before
  // it.
  dllscriptcall(look);
  key('E', DllAlt);
  dllscriptcall(look);
  key('E', DllAlt);
  dllscriptcall(look);
  key(KeyEnter);
  int ich = -1;
  condefparfordencalc(ich);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "Parameters for p.d.f./j.p.d.f. calculation");
  EXPECT_TRUE(seen[0].edws.empty());
  EXPECT_EQ(seen[0].boxes, 3);  // deformation, error map, old normalization
  EXPECT_EQ(seen[1].edws.size(), 2u);
  EXPECT_EQ(seen[1].edws["Number of iteration steps"], "1000");
  // The key is the label after look() has erased each percent sign and trimmed the rest.
  EXPECT_EQ(seen[1].edws["Accuracy limit in"], "5");
  EXPECT_EQ(seen[1].focus, 1);
  EXPECT_TRUE(seen[2].edws.empty());
  // Charge density: seven radio buttons and the error-map box only.
  seen.clear();
  zaklc.MapKind = 4;
  // With the error map already on, its fields are open from the start and show the stored 40, not
  // the default.
  covar.MCOn = 1;
  covar.MCCycles = 40;
  dllscriptcall(look);
  key(KeyEnter);
  condefparfordencalc(ich);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Parameters for density map calculation");
  EXPECT_EQ(seen[0].boxes, 8);
  EXPECT_EQ(seen[0].edws["Number of iteration steps"], "40");
}

TEST_F(ModelMapDialogs, TermsOfDeformationMaps) {
  // Eleven atoms take part: A1 harmonic, A2 of order 4, A3 isotropic, the rest harmonic; one
  // entry per atom and a second image of A2.
  cm4.NAtAll = cm4.NAtInd = 11;
  pdf.AtomUsed.assign(11, 1);
  for (int a = 1; a <= 11; ++a) {
    cm4.Atom(a) = tofield("A" + std::to_string(a), 8);
    // The type is the highest order of the atom, and term m stands for order m + 1: A2 with type 4
    // has terms 1 to 3, the others term 1 alone.
    cm4.AdpType(a) = a == 2 ? 4 : a == 3 ? 1 : 2;
  }
  pdf.NItems = 12;
  for (int e = 1; e <= 12; ++e) {
    pdf.ItemAtom(e) = e <= 11 ? e : 2;
    // Preset 1 0 1 0 1, which no answer of the dialog produces, so an entry the dialog leaves
    // alone can be recognized.
    for (int m = 1; m <= 5; ++m) pdf.ItemTerms(m, e) = m % 2;
  }
  zaklc.DensityKind = 2;
  // Untick A1's only box and A2's "3rd".
  dllscriptcall([] {
    look();
    for (int g : {cross.CrwFr, cross.CrwFr + 2})
      click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
    // Queued from inside the running script, so the clicks are handled before the second look and
    // Enter.
    dllscriptcall([] {
      look();
      key(KeyEnter);
    });
  });
  int ich = -1;
  defdeform(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Selection of terms for deformation maps");
  EXPECT_EQ(seen[0].boxes, 1 + 3 + 1 + 7);  // ten atoms, orders 2 .. n each
  // Row 12 equals row 2 because an answer holds for every image of the atom. Row 11 keeps the
  // preset, since the eleventh atom has no box.
  const int want[12][5] = {{0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
                           {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
                           {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 0}};
  for (int e = 1; e <= 12; ++e)
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(pdf.ItemTerms(m, e), want[e - 1][m - 1]) << e << " " << m;
  // Esc keeps every switch.
  key(KeyEsc);
  defdeform(ich);
  EXPECT_NE(ich, 0);
  // Still the 0 stored by the first call; the cancelled one has not ticked it again.
  EXPECT_EQ(pdf.ItemTerms(1, 1), 0);
  // Without a deformation map every order the atom has: no dialog.
  zaklc.DensityKind = 0;
  defdeform(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(quest.QuestLast, 0);
  // Rows for harmonic atoms, for A2 and for the isotropic A3. This path has no limit of ten atoms,
  // so entry 11 is now filled too.
  const int all[3][5] = {{1, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {1, 0, 0, 0, 0}};
  for (int e = 1; e <= 12; ++e)
    for (int m = 1; m <= 5; ++m)
      EXPECT_EQ(pdf.ItemTerms(m, e), all[pdf.ItemAtom(e) == 2 ? 1 : pdf.ItemAtom(e) == 3 ? 2 : 0][m - 1]) << e;
  // No atom taking part: nothing asked.
  zaklc.DensityKind = 2;
  // The density kind alone would ask for the dialog; the empty selection is what suppresses it.
  pdf.AtomUsed.assign(11, 0);
  defdeform(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(ModelMapDialogs, AtomOfThePdfAndItsWeight) {
  structure(true);
  std::map<std::string, int> mult;
  {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/ctipdf_gemmi.txt");
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] == '#') continue;
      std::istringstream s(l);
      std::string name;
      int n = 0;
      s >> name >> n;
      mult[name] = n;
    }
  }
  ASSERT_EQ(mult.size(), 3u);
  // The suffix #s2 asks for the image by operator 2, -x y -z, so the expected position has x and z
  // negated and y kept.
  struct Case {
    const char* typed;
    const char* name;
    float x[3];
    int isym;
  } cases[] = {
      {"fe1", "Fe1", {0.f, 0.f, 0.f}, 1},
      {"O1", "O1", {0.25f, 0.125f, 0.375f}, 1},
      {"o2#s2", "O2", {-0.1f, 0.3f, -0.2f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starts at 2 so that the 1 checked below must have been set by ctipdf().
    mapy.MapSubsystem = 2;
    type(c.typed);
    dllscriptcall(look);
    key(KeyEnter);
    std::string name;
    int ich = -1;
    ctipdf(name, ich);
    ASSERT_EQ(ich, 0) << console();
    EXPECT_EQ(mapy.MapSubsystem, 1);
    std::string bare = c.name;
    // The name comes back with the atom's own capital letter and keeps its symmetry suffix, while
    // the atom list is compared with the bare name.
    EXPECT_EQ(name, std::string(c.typed) == "o2#s2" ? "O2#s2" : c.name);
    const int a = pdf.ItemAtom(1);
    ASSERT_GE(a, 1);
    EXPECT_EQ(usedpart(cm4.Atom(a)), bare);
    EXPECT_EQ(pdf.NItems, 1);
    EXPECT_EQ(pdf.ItemOrder(1), 1);
    EXPECT_EQ(pdf.ItemSymm(1), c.isym);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(pdf.ItemX(i, 1), c.x[i - 1], 1e-6);
    // An atom on a symmetry element is shared by several operators: Fe1 has multiplicity 2 and
    // occupancy 0.5, which gives weight 1.
    EXPECT_FLOAT_EQ(pdf.ItemWeight(1), static_cast<float>(mult[bare]) * cm4.Ai(a));
    EXPECT_EQ(pdf.AtomUsed[a - 1], 1);
    // A three-dimensional structure: one t point at 0, only the atom field.
    EXPECT_EQ(pdf.NT, 1);
    EXPECT_EQ(pdf.TMin, 0.f);
    EXPECT_EQ(pdf.TMax, 0.f);
    EXPECT_EQ(seen.back().edws.size(), 1u);
    EXPECT_EQ(seen.back().title, "Name of atom for p.d.f.");
  }
  EXPECT_FLOAT_EQ(pdf.ItemWeight(1), 1.f);
  // Fe1 of occupancy 0.5 sits on the twofold axis.
  EXPECT_EQ(mult["Fe1"], 2);

  // An unknown atom keeps the dialog open on its field.
  seen.clear();
  type("xx9");
  key(KeyEnter);
  // Reached just because the first Enter was refused; had the dialog closed, seen would stay
  // empty.
  dllscriptcall([] {
    look();
    retype("o1");
    key(KeyEnter);
  });
  std::string name;
  int ich = -1;
  ctipdf(name, ich);
  const std::string out = console();
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].focus, 1);
  EXPECT_NE(out.find("Atom \"Xx9\" doesn't exist"), std::string::npos) << out;
  EXPECT_EQ(name, "O1");
  EXPECT_EQ(usedpart(cm4.Atom(pdf.ItemAtom(1))), "O1");
  // Esc: nothing stored.
  pdf.NItems = 7;
  type("o2");
  key(KeyEsc);
  // The count 7 is a marker that an accepted atom would have replaced by 1.
  ctipdf(name, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(pdf.NItems, 7);
}

TEST_F(ModelMapDialogs, TRangeOfModulatedMaps) {
  // One modulation dimension is enough for the dialog to ask for t; no structure is loaded, as
  // ctijpdf() has no atom field.
  modul.NDim = 4;
  modul.NDimI = 1;
  struct Case {
    const char* what;
    void (*script)();
    int ich;
    float tmin, tmax;
    int nt;
  } cases[] = {
      {"the kept range 0 to 1 by 0.1", [] {
         dllscriptcall(look);
         key(KeyEnter);
       },
       0, 0.f, 1.f, 11},
      {"a range to 0.5 by 0.2", [] {
         // The range holds 2.5 steps and 4 points are expected, so the fraction is rounded up;
         // truncating and adding one would give 3.
         key('X', DllAlt);
         retype("0.5");
         key('D', DllAlt);
         retype("0.2");
         key(KeyEnter);
       },
       0, 0.f, 0.5f, 4},
      {"a zero step refused", [] {
         key('N', DllAlt);
         retype("0.25");
         key('D', DllAlt);
         retype("0");
         // Moves the focus to t(max) before Enter, so that finding it on field 3 afterwards proves
         // the refusal moved it to t(delta).
         key('X', DllAlt);
         key(KeyEnter);
         dllscriptcall(look);
         key(KeyEsc);
       },
       1, 0.f, 0.f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    // Cleared in front of each row, so the proposed 0 to 1 comes from the range kept between
    // calls, and a cancelled dialog leaves exactly these values.
    pdf.TMin = pdf.TMax = 0.f;
    pdf.NT = -1;
    c.script();
    int ich = -1;
    ctijpdf(ich);
    const std::string out = console();
    EXPECT_EQ(ich, c.ich) << out;
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_FLOAT_EQ(pdf.TMin, c.tmin);
    EXPECT_FLOAT_EQ(pdf.TMax, c.tmax);
    EXPECT_EQ(pdf.NT, c.nt);
    if (c.ich != 0) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].focus, 3);
      EXPECT_NE(out.find("t(delta)"), std::string::npos) << out;
    } else if (c.nt == 11) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].edws.size(), 3u);
      EXPECT_EQ(seen[0].edws["t(min)"], "0");
      EXPECT_EQ(seen[0].edws["t(delta)"], "0.1");
    }
  }
  // The range is kept for the next call.
  seen.clear();
  // The last accepted range is that of the second row; the cancelled third one must not have
  // replaced it.
  dllscriptcall(look);
  key(KeyEnter);
  int ich = -1;
  ctijpdf(ich);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].edws["t(max)"], "0.5");
  EXPECT_EQ(pdf.NT, 4);

  // With the atom field: an unknown atom left for t(min) takes the focus back.
  structure(false);
  // Set after structure(), because the loaded structure is three-dimensional and would suppress
  // the t fields.
  modul.NDim = 4;
  modul.NDimI = 1;
  seen.clear();
  type("xx9");
  // Leaving the atom field is enough to have the name checked; Enter is not needed.
  key('N', DllAlt);
  dllscriptcall([] {
    look();
    retype("o1");
    key(KeyEnter);
  });
  std::string name;
  ctipdf(name, ich);
  const std::string out = console();
  EXPECT_EQ(ich, 0) << out;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].focus, 1);
  EXPECT_EQ(seen[0].edws.size(), 4u);
  EXPECT_NE(out.find("Atom \"Xx9\" doesn't exist"), std::string::npos) << out;
  EXPECT_EQ(name, "O1");
  EXPECT_EQ(pdf.NT, 4);
}

TEST_F(ModelMapDialogs, MonteCarloParametersOfACurve) {
  struct Case {
    const char* what;
    int steps;
    void (*script)();
    int ich, stepsafter;
    float accafter;
  } cases[] = {
      {"0 proposed as 1000", 0, [] {
         dllscriptcall(look);
         key(KeyEnter);
       },
       0, 1000, 5.f},
      {"both typed", 20, [] {
         retype("3000");
         key('A', DllAlt);
         retype("0.5");
         key(KeyEnter);
       },
       0, 3000, 0.5f},
      {"Esc", 20, [] {
         retype("3000");
         key(KeyEsc);
       },
       1, 20, 5.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    covar.MCCycles = c.steps;
    covar.MCErrLimit = 5.f;
    c.script();
    int ich = -1;
    defmontecarlo(ich);
    // Compares just zero against non-zero, so the dialog may return any code for Esc.
    EXPECT_EQ(ich != 0, c.ich != 0);
    EXPECT_EQ(covar.MCCycles, c.stepsafter);
    EXPECT_EQ(covar.MCErrLimit, c.accafter);
    if (c.steps == 0) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].title, "Parameters for Monte Carlo calculation");
      EXPECT_EQ(seen[0].edws["Number of iteration steps"], "1000");
    }
  }
  // Through the curve's error calculation: Esc or no steps compute nothing and forget the
  // steps, so that the next dialog proposes 1000 again.
  structure(false);
  {
    // Two unformatted records, each enclosed by its length in bytes: one integer 0, then one
    // float. A wrong length on either side would make the record unreadable.
    std::ofstream m85(dir_ / "pm1.m85", std::ios::binary);
    const int32_t four = 4, none = 0;
    const float var = 1e-4f;  // the row of the refined scale
    m85.write(reinterpret_cast<const char*>(&four), 4);
    m85.write(reinterpret_cast<const char*>(&none), 4);
    m85.write(reinterpret_cast<const char*>(&four), 4);
    m85.write(reinterpret_cast<const char*>(&four), 4);
    m85.write(reinterpret_cast<const char*>(&var), 4);
    m85.write(reinterpret_cast<const char*>(&four), 4);
  }
  Arr2<float, 3, ConMaxCurvePoints> x;
  Arr2<float, CurveSamples, CurveSegments> den, sig;
  // A variance of -2 cannot be a result, so it marks the array as untouched.
  sig.fill(-2.f);
  for (const char* last : {"esc", "0"}) {
    SCOPED_TRACE(last);
    // Positive on entry, so the 0 checked below must have been stored by rezmc().
    covar.MCCycles = 30;
    if (std::string(last) == "esc") {
      key(KeyEsc);
    } else {
      retype("0");
      key(KeyEnter);
    }
    EXPECT_EQ(rezmc(x, 2, den, sig), 1);
    const std::string out = console();
    // Compares two conditions: the message must appear for 0 steps and must be absent after Esc.
    EXPECT_EQ(out.find("the number of iteration steps must be positive") != std::string::npos,
              std::string(last) == "0")
        << out;
    EXPECT_EQ(covar.MCCycles, 0);
    EXPECT_EQ(sig(1, 1), -2.f);
  }
}
