// The "contour" block as written back: drawatom commands without a named plane, the current
// plane's definition among the others, the save questions, and reading the block back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/drawing/condrawatomsedit.h"
#include "contour/viewer/conwritekeys.h"
#include "contour/installcontour.h"
#include "contour/sections/nacticontour.h"
#include "files/commands/writekeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fixedstrings.h"
#include "contour/viewer_scratch.h"

using namespace vorn;
using namespace viewertest;

namespace {

using Lines = std::vector<std::string>;

// Grows by one for each call of the save question; start sets it back to 0, so a test can check
// how often a single conwritekeys asked.
int asked = 0;
// Put into writekeyscalls.contoursave by start. It counts the call and hands the mode on, so the
// real question still runs and answers.
int countedsave(int mode) {
  ++asked;
  return conwritekeyssave(mode);
}

// What the save dialog showed.
Lines boxes;
std::string fieldtext;
// Queued with dllscriptcall so that it runs while the dialog is open. Boxes in state 1 or 2 are
// listed in order, state 2 with a trailing "*", as in "save it %as*". Both results are cleared
// first, so after two calls only the later dialog is left; with several open text fields the last
// one wins.
void seedialog() {
  boxes.clear();
  fieldtext.clear();
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (cross.CrwState(i) == 1 || cross.CrwState(i) == 2)
      boxes.push_back(std::string(usedpart(cross.CrwText(i))) + (cross.CrwState(i) == 2 ? "*" : ""));
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edw.EdwState(i) == 1) fieldtext = usedpart(edw.EdwText(i));
}

// The two "*" remarks tell the ways of writing apart. The one at the top goes whenever the
// commands there are rewritten; the one in P3 stays when P3 is copied after the changed part, and
// goes when a new plane is appended behind it.
const char* const ThreePlanes =
    "contour\n"
    "\n"
    "* kept only when copied whole\n"
    "drawatom O1 Red\n"
    "plane P1\n"
    "  pntplane 2 0 0 0\n"
    "endplane\n"
    "plane P2\n"
    "  pntplane 1 Fe1\n"
    "  drawatom Fe1 Red\n"
    "endplane\n"
    "plane P3\n"
    "* a remark\n"
    "  dltplane 0.1\n"
    "endplane\n"
    "end\n";

class BlockWriter : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    asked = 0;
  }
  // Builds the starting state in a fixed order: files first, then the resets, then the hook, then
  // the reading of the block. It returns void because the ASSERT macros of gtest can only be used
  // in such functions.
  void start(const std::string& block) {
    structure("contour/pm1", "pm1");
    std::ofstream(dir_ / "v.m50", std::ios::binary)
        << slurp(fs::path(VORN_TEST_DATA) / "contour" / "pm1" / "pm1.m50") << block;
    // A test that calls start in a loop must not begin with the .l51 its previous pass wrote;
    // remove does nothing if the file is absent.
    fs::remove(dir_ / "v.l51");
    vornreset();
    units.ErrFlag = 0;
    resetcontour();
    installcontour();
    // Set after the reset and install calls, so that nothing they put into this slot can displace
    // the counting hook.
    writekeyscalls.contoursave = countedsave;
    defaultcontour();
    nacticontour();
    ASSERT_EQ(units.ErrFlag, 0);
    console();
  }
  // The block in a file, from its "contour" line to its "end".
  Lines block(const std::string& ext) {
    Lines out;
    bool in = false;
    for (const std::string& l : linesof(slurp(dir_ / ("v" + ext)))) {
      if (l.rfind("contour", 0) == 0) in = true;
      if (in) out.push_back(l);
      if (in && l == "end") break;
    }
    return out;
  }
  // conreadkeys on the written .l51, for the display as it stands, gives the records the
  // block was written from: the drawatom commands, and for a named plane its definition and
  // curve (a curve point given by numbers comes back as their text).
  void expectreadback() {
    // Copies by value: the global records are cleared and refilled below, and these are what the
    // result is compared with.
    const Conplane plane = conplane;
    const Concurv curve = concurv;
    const Drawatc atoms = drawatc;
    defaultconrecords();
    // Only the count and the names of the planes are put back, since the index in PlaneInUse
    // refers to them. Whatever else is compared below has to come from the file.
    conplane.NPlanes = plane.NPlanes;
    for (int i = 1; i <= plane.NPlanes; ++i) conplane.PlaneName(i) = plane.PlaneName(i);
    conreadkeys();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    ASSERT_EQ(drawatc.NDrawAtom, atoms.NDrawAtom);
    for (int i = 1; i <= atoms.NDrawAtom; ++i) {
      EXPECT_EQ(usedpart(drawatc.DrawAtomText(i)), usedpart(atoms.DrawAtomText(i))) << i;
      EXPECT_EQ(drawatc.DrawAtomColour(i), atoms.DrawAtomColour(i)) << i;
      EXPECT_FLOAT_EQ(drawatc.DrawAtomBond(i), atoms.DrawAtomBond(i)) << i;
      EXPECT_EQ(drawatc.DrawAtomOff(i), atoms.DrawAtomOff(i)) << i;
    }
    // Without a generated section only the drawatom commands were written, so there is no plane or
    // curve to compare.
    if (zaklc.GenSect == 0) return;
    for (int i = 1; i <= 3; ++i) {
      // The kind decides which record is compared: 1 the atom name, 2 the coordinates, 3 the
      // difference from the first point. Differences start with the second point, hence column i -
      // 1: point 3 is in column 2.
      const int k = plane.PlanePointKind(i);
      EXPECT_EQ(conplane.PlanePointKind(i), k) << i;
      for (int j = 1; j <= 3; ++j) {
        if (k == 2) { EXPECT_NEAR(conplane.PlanePoint(j, i), plane.PlanePoint(j, i), 1e-6) << i << j; }
        if (k == 3) { EXPECT_NEAR(conplane.PlaneDiff(j, i - 1), plane.PlaneDiff(j, i - 1), 1e-6) << i << j; }
      }
      if (k == 1) { EXPECT_EQ(usedpart(conplane.PlaneAtom(i)), usedpart(plane.PlaneAtom(i))) << i; }
    }
    EXPECT_FLOAT_EQ(conplane.PlaneStep, plane.PlaneStep);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_FLOAT_EQ(conplane.PlaneScope(j), plane.PlaneScope(j));
      EXPECT_FLOAT_EQ(conplane.PlaneShift(j), plane.PlaneShift(j));
    }
    EXPECT_EQ(concurv.CurveKind, curve.CurveKind);
    ASSERT_EQ(concurv.NCurvePoints, curve.NCurvePoints);
    for (int i = 1; i <= curve.NCurvePoints; ++i) {
      // A point that had a text must return the same text. One with a blank text was written as
      // numbers, so its numbers are parsed out of the text read back.
      if (idel(curve.CurveText(i)) > 0) {
        EXPECT_EQ(usedpart(concurv.CurveText(i)), usedpart(curve.CurveText(i))) << i;
        continue;
      }
      std::istringstream words{std::string(usedpart(concurv.CurveText(i)))};
      for (int j = 1; j <= (curve.CurveKind == 1 ? 2 : 3); ++j) {
        // If the text holds too few numbers, the extraction at its end leaves x alone and this
        // start value fails the comparison.
        float x = -1111.f;
        words >> x;
        EXPECT_NEAR(x, curve.CurveKind == 1 ? curve.CurveXPic(j, i) : curve.CurveX(j, i), 1e-4) << i << j;
      }
    }
  }
  // Fills command i and raises the count if needed, but never lowers it. Tests that want only
  // their own commands set NDrawAtom to 0 beforehand. In the written line colour 5 appears as Red
  // and 0 as Default, and a nonzero off puts "!" in front of the command.
  static void drawatom(int i, const char* atom, int colour, float limit, int off = 0) {
    drawatc.DrawAtomText(i) = tofield(atom, 80);
    drawatc.DrawAtomColour(i) = colour;
    drawatc.DrawAtomBond(i) = limit;
    drawatc.DrawAtomOff(i) = off;
    drawatc.NDrawAtom = std::max(drawatc.NDrawAtom, i);
  }
  // P2 as the current plane with three kinds of points, curve points and one command.
  static void currentplane(int index) {
    // The index may also be 0, for a plane that has no name yet, or that of a name just added to
    // the list.
    zaklc.GenSect = 1;
    mapy.PlaneInUse = index;
    Conplane& p = conplane;
    const float pt[3][3] = {{0.5f, 0.25f, 0.f}, {0.f, 0.f, 0.f}, {0.75f, 0.25f, 0.5f}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) p.PlanePoint(j, i) = pt[i - 1][j - 1];
    // Point 3 is written from this difference: (0.75, 0.25, 0.5) less (0.5, 0.25, 0) gives the
    // "0.25 0 0.5" of P2Definition. Point 2 is given by its atom, so its numbers don't appear
    // there.
    for (int i = 2; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) p.PlaneDiff(j, i - 1) = pt[i - 1][j - 1] - pt[0][j - 1];
    p.PlanePointKind(1) = 2;
    p.PlanePointKind(2) = 1;
    p.PlaneAtom(2) = tofield("Fe1", 80);
    p.PlanePointKind(3) = 3;
    p.PlaneStep = 0.05f;
    p.PlaneScope(1) = 4.f;
    p.PlaneScope(2) = 3.5f;
    p.PlaneScope(3) = 0.f;
    p.PlaneShift(1) = -1.f;
    p.PlaneShift(2) = p.PlaneShift(3) = 0.f;
    Concurv& c = concurv;
    c.CurveKind = 2;
    c.NCurvePoints = 2;
    c.CurveX(1, 1) = 0.1f;
    c.CurveX(2, 1) = 0.2f;
    c.CurveX(3, 1) = 0.3f;
    // The blank text makes the first curve point one of numbers, while the second goes by its atom
    // name; both ways of writing a point are covered.
    c.CurveText(1) = std::string(80, ' ');
    c.CurveText(2) = tofield("O1", 80);
    drawatc.NDrawAtom = 0;
    drawatom(1, "o2", 5, 2.35f);
  }
};

// What the records of currentplane must look like in the file, compared line by line including the
// indentation. Tests that save under another name replace only the first line.
const Lines P2Definition = {"plane P2",
                            "  pntplane 2 0.5 0.25 0",
                            "  pntplane 1 Fe1",
                            "  pntplane 3 0.25 0 0.5",
                            "  dltplane 0.05",
                            "  scpplane 4 3.5 0",
                            "  shfplane -1 0 0",
                            "xtpcurve 2",
                            "pntcurve 0.1 0.2 0.3",
                            "pntcurve O1",
                            "  drawatom O2 Red 2.35",
                            "endplane"};

TEST_F(BlockWriter, NoNamedPlaneReplacesTheTopAndKeepsThePlanes) {
  start(ThreePlanes);
  drawatc.NDrawAtom = 0;
  drawatom(1, "o1", 5, 2.f, 1);
  drawatom(2, "fe1", 0, 3.f);
  drawatom(3, "O2", 5, 2.35f);
  // Keys are queued before the call, because conwritekeys does not return until its dialog has
  // been answered.
  key(KeyEnter);
  conwritekeys();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  // The remark and the old "drawatom O1 Red" are gone from the top, the blank line stays, and the
  // three planes follow unaltered. The "!" comes from the off flag of the first command.
  const Lines expected = {"contour", "", "!drawatom O1 Red 2", "drawatom Fe1 Default 3", "drawatom O2 Red 2.35",
                          "plane P1", "  pntplane 2 0 0 0", "endplane", "plane P2", "  pntplane 1 Fe1",
                          "  drawatom Fe1 Red", "endplane", "plane P3", "* a remark", "  dltplane 0.1",
                          "endplane", "end"};
  EXPECT_EQ(block(".l51"), expected);
  EXPECT_EQ(block(".m50"), expected);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(mapy.KeysWritten, 1);
  // The spelling is corrected in the record too, not just in the file: the command was entered as
  // "fe1".
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(2)), "Fe1");
  expectreadback();
}

TEST_F(BlockWriter, CurrentPlaneStandsInItsPlaceOrIsAppended) {
  struct Case {
    const char* what;
    int index;
    const char* name;
    Lines before, after;
  } cases[] = {
      {"between two others", 2, "P2", {"contour", "", "drawatom O1 Red", "plane P1", "  pntplane 2 0 0 0", "endplane"},
       {"plane P3", "* a remark", "  dltplane 0.1", "endplane", "end"}},
      {"new", 4, "P4",
       {"contour", "", "drawatom O1 Red", "plane P1", "  pntplane 2 0 0 0", "endplane", "plane P2", "  pntplane 1 Fe1",
        "  drawatom Fe1 Red", "endplane", "plane P3", "  dltplane 0.1", "endplane"},
       {"end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(ThreePlanes);
    // ThreePlanes gives three names, so index 4 needs a fourth before it can be the current plane;
    // index 2 leaves the list alone.
    if (c.index > conplane.NPlanes) conplane.PlaneName(++conplane.NPlanes) = tofield(c.name, 20);
    currentplane(c.index);
    Lines def = P2Definition;
    def[0] = std::string("plane ") + c.name;
    key(KeyEnter);
    conwritekeys();
    EXPECT_EQ(units.ErrFlag, 0) << console();
    Lines expected = c.before;
    expected.insert(expected.end(), def.begin(), def.end());
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(block(".l51"), expected);
    EXPECT_EQ(block(".m50"), expected);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mapy.PlaneInUse, c.index);
    expectreadback();
    asked = 0;
  }
}

TEST_F(BlockWriter, SaveAsANewNameWritesTwice) {
  start(ThreePlanes);
  const std::string old = slurp(dir_ / "v.l51");
  currentplane(2);
  // The first look is overwritten by the second, taken after Alt+A has chosen "save it as". The
  // checks of boxes and fieldtext therefore describe the dialog with that choice made and "P2"
  // still in the field.
  dllscriptcall(seedialog);
  key('A', DllAlt);
  dllscriptcall(seedialog);
  key(KeyEnd);
  // Two backspaces are enough for "P2"; the others meet an empty field.
  for (int i = 0; i < 4; ++i) key(KeyBackspace);
  type("Cut");
  key(KeyEnter);
  conwritekeys();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(fieldtext, "P2");
  EXPECT_EQ(boxes, (Lines{"%discard changes", "%save it", "save it %as*"}));
  EXPECT_EQ(conplane.NPlanes, 4);
  EXPECT_EQ(mapy.PlaneInUse, 4);
  EXPECT_EQ(usedpart(conplane.PlaneName(4)), "Cut");
  // Asked once: the second writing saves without a question.
  EXPECT_EQ(asked, 2);
  // P2 keeps its old definition and the changed one goes in as "Cut" behind P3, just before "end".
  Lines expected = {"contour", "", "drawatom O1 Red", "plane P1", "  pntplane 2 0 0 0", "endplane", "plane P2",
                    "  pntplane 1 Fe1", "  drawatom Fe1 Red", "endplane", "plane P3", "  dltplane 0.1", "endplane"};
  Lines def = P2Definition;
  def[0] = "plane Cut";
  expected.insert(expected.end(), def.begin(), def.end());
  expected.push_back("end");
  EXPECT_EQ(block(".l51"), expected);
  EXPECT_NE(slurp(dir_ / "v.l51"), old);
  expectreadback();
  // The old plane under its name, unchanged.
  mapy.PlaneInUse = 2;
  // PlaneInUse selects the definition that is read, so the same file now yields the old P2 with
  // its single Fe1 command.
  conreadkeys();
  EXPECT_EQ(conplane.PlanePointKind(1), 1);
  EXPECT_EQ(usedpart(conplane.PlaneAtom(1)), "Fe1");
  ASSERT_EQ(drawatc.NDrawAtom, 1);
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "Fe1");
  EXPECT_EQ(drawatc.DrawAtomColour(1), 5);
}

TEST_F(BlockWriter, UnnamedPlaneIsNamedFirstOrNothingIsWritten) {
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    start(ThreePlanes);
    const std::string old = slurp(dir_ / "v.l51");
    currentplane(0);
    dllscriptcall(seedialog);
    if (discard) key('D', DllAlt);
    key(KeyEnter);
    conwritekeys();
    EXPECT_EQ(units.ErrFlag, 0) << console();
    // A plane without a name cannot simply be saved, so the "save it" box is missing here. The
    // offered name takes the next number, 3 planes + 1 = 4.
    EXPECT_EQ(boxes, (Lines{"%discard changes", "save it %as*"}));
    EXPECT_EQ(fieldtext, "Plane#4");
    if (discard) {
      EXPECT_EQ(slurp(dir_ / "v.l51"), old);
      EXPECT_EQ(conplane.NPlanes, 3);
      EXPECT_EQ(mapy.PlaneInUse, 0);
      EXPECT_EQ(mapy.KeysWritten, 0);
    } else {
      // Named at the first question: saved without another.
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(mapy.PlaneInUse, 4);
      const Lines b = block(".l51");
      ASSERT_GE(b.size(), 3u);
      EXPECT_EQ(b[b.size() - 1], "end");
      EXPECT_EQ(b[b.size() - 2], "endplane");
      EXPECT_NE(std::find(b.begin(), b.end(), "plane Plane#4"), b.end());
      EXPECT_EQ(mapy.KeysWritten, 1);
    }
    // The discarding pass expects 0, which must not be confused with a 1 left by the saving pass.
    mapy.KeysWritten = 0;
    asked = 0;
  }
}

TEST_F(BlockWriter, DiscardedDrawatomChangesLeaveTheFile) {
  start(ThreePlanes);
  const std::string old = slurp(dir_ / "v.l51");
  drawatc.NDrawAtom = 0;
  drawatom(1, "O2", 0, 2.f);
  key('D', DllAlt);
  key(KeyEnter);
  conwritekeys();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(slurp(dir_ / "v.l51"), old);
  // The flag is set although the file is unchanged, unlike after discarding an unnamed plane,
  // where it stays 0. It is no proof that something was written.
  EXPECT_EQ(mapy.KeysWritten, 1);
}

TEST_F(BlockWriter, WrittenBlockReadsBackAndUnchangedAsksNothing) {
  start(ThreePlanes);
  currentplane(2);
  key(KeyEnter);
  conwritekeys();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::string written = slurp(dir_ / "v.l51");
  const Conplane plane = conplane;
  const Drawatc atoms = drawatc;
  // Read back into cleared records.
  defaultconrecords();
  conplane.NPlanes = plane.NPlanes;
  for (int i = 1; i <= plane.NPlanes; ++i) conplane.PlaneName(i) = plane.PlaneName(i);
  conreadkeys();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(conplane.PlanePointKind(i), plane.PlanePointKind(i));
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(conplane.PlanePoint(j, i), plane.PlanePoint(j, i), 1e-6) << i << j;
  }
  EXPECT_FLOAT_EQ(conplane.PlaneStep, 0.05f);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(conplane.PlaneScope(j), plane.PlaneScope(j));
    EXPECT_FLOAT_EQ(conplane.PlaneShift(j), plane.PlaneShift(j));
  }
  EXPECT_EQ(concurv.CurveKind, 2);
  ASSERT_EQ(concurv.NCurvePoints, 2);
  // The point set by numbers is now held as text, and the comparison with the file must still find
  // no change.
  EXPECT_EQ(usedpart(concurv.CurveText(1)), "0.1 0.2 0.3");
  EXPECT_EQ(usedpart(concurv.CurveText(2)), "O1");
  ASSERT_EQ(drawatc.NDrawAtom, 1);
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "O2");
  EXPECT_EQ(drawatc.DrawAtomColour(1), atoms.DrawAtomColour(1));
  EXPECT_FLOAT_EQ(drawatc.DrawAtomBond(1), 2.35f);
  // The same records again: nothing to save, nothing asked, the file as it was.
  asked = 0;
  mapy.KeysWritten = 0;
  concurv.CurveX(1, 1) = 0.1f;
  conwritekeys();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(slurp(dir_ / "v.l51"), written);
  EXPECT_EQ(mapy.KeysWritten, 1);
}

TEST_F(BlockWriter, OldBlockWithoutEndAndNoCommands) {
  start("contour\n\nend\n");
  // The block cut before its "end", the last one of the file.
  const std::string l51 = slurp(dir_ / "v.l51");
  std::ofstream(dir_ / "v.l51", std::ios::binary)
      << l51.substr(0, l51.find("contour\n")) << "contour\n\nplane P1\n  dltplane 0.1\nendplane\n";
  drawatc.NDrawAtom = 0;
  key(KeyEnter);
  conwritekeys();
  EXPECT_EQ(units.ErrFlag, 0);
  // The missing "end" is supplied, and the plane is kept although there are no commands to write
  // above it.
  const Lines expected = {"contour", "", "plane P1", "  dltplane 0.1", "endplane", "end"};
  EXPECT_EQ(block(".l51"), expected);
  EXPECT_EQ(block(".m50"), expected);
}

TEST_F(BlockWriter, FileWithoutTheBlockGetsANewOne) {
  start("");
  // The command file without any contour block.
  Lines kept;
  bool in = false;
  // Drops each contour block up to its "end" and keeps the lines after it, so the rest of the
  // command file survives.
  for (const std::string& l : linesof(slurp(dir_ / "v.l51"))) {
    if (l.rfind("contour", 0) == 0) in = true;
    if (!in) kept.push_back(l);
    if (in && l == "end") in = false;
  }
  {
    std::ofstream out(dir_ / "v.l51", std::ios::binary);
    for (const std::string& l : kept) out << l << "\n";
  }
  ASSERT_TRUE(block(".l51").empty());
  drawatc.NDrawAtom = 0;
  drawatom(1, "O2", 0, 2.f);
  key(KeyEnter);
  conwritekeys();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  // A new block gets the blank line after its heading as well.
  const Lines expected = {"contour", "", "drawatom O2 Default 2", "end"};
  EXPECT_EQ(block(".l51"), expected);
  EXPECT_EQ(block(".m50"), expected);
}

TEST_F(BlockWriter, EleventhPlaneNameIsRefused) {
  start(ThreePlanes);
  const std::string old = slurp(dir_ / "v.l51");
  // Fills the list up to ConMaxPlanes with Q4, Q5 and so on, so the unnamed current plane would be
  // one too many.
  for (int i = 4; i <= ConMaxPlanes; ++i) conplane.PlaneName(++conplane.NPlanes) = tofield("Q" + std::to_string(i), 20);
  currentplane(0);
  dllscriptcall(seedialog);
  key(KeyEnter);  // "save it as" under the offered name
  key(KeyEnter);  // the error box
  conwritekeys();
  EXPECT_EQ(fieldtext, "Plane#11");
  EXPECT_NE(console().find("limited to 10"), std::string::npos);
  // The refusal leaves everything as it was: the file, the list of names, the unnamed plane and
  // the flag.
  EXPECT_EQ(slurp(dir_ / "v.l51"), old);
  EXPECT_EQ(conplane.NPlanes, ConMaxPlanes);
  EXPECT_EQ(mapy.PlaneInUse, 0);
  EXPECT_EQ(mapy.KeysWritten, 0);
}

}  // namespace
