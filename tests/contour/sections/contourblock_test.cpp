// The "contour" block: conversion of the older layout, the plane list, the commands of the
// displayed map, the drawatom reader and a small work map.
#include <gtest/gtest.h>

#include "contour/sections/nacticontour.h"
#include "contour/contour_scratch.h"
#include "fourier/m81file.h"
#include "platform/strings/fixedstrings.h"

using namespace vorn;
using namespace contourtest;

namespace {

class ContourBlock : public ContourScratch {
 protected:
  // Stops short of conreadkeys, so that a test can still set GenSect and PlaneInUse before the
  // commands are read.
  void start(const std::string& block) {
    use(block);
    defaultcontour();
    nacticontour();
  }
  // The block as it stands in a file, from its "contour" line to its "end".
  static std::vector<std::string> block(const std::string& text) {
    std::vector<std::string> all = lines(text), out;
    bool in = false;
    for (const std::string& l : all) {
      // A prefix match, so a block with a phase name such as "contour a" opens too.
      if (l.rfind("contour", 0) == 0) in = true;
      if (in) out.push_back(l);
      // "endplane" must not close the block, hence the exact "end" or "end" followed by a blank.
      if (in && (l == "end" || l.rfind("end ", 0) == 0)) break;
    }
    return out;
  }
};

const char* const OldLayout =
    "contour\n\n##plane\npntplane 2 0 0 0\n##draw\ndrawatom Fe1 Red\n##end\nend\n";

TEST_F(ContourBlock, OldLayoutConvertedOnce) {
  start(OldLayout);
  ASSERT_EQ(units.ErrFlag, 0);
  // Both sub-blocks merge into one plane with a generated name: "##plane" becomes "plane Plane#1",
  // "##draw" vanishes, "##end" becomes "endplane", and the commands gain two blanks of indent.
  const std::vector<std::string> expected = {"contour", "", "plane Plane#1", "  pntplane 2 0 0 0",
                                             "  drawatom Fe1 Red", "endplane", "end"};
  EXPECT_EQ(block(file(".l51")), expected);
  EXPECT_EQ(block(file(".m50")), expected);
  EXPECT_EQ(conplane.NPlanes, 1);
  EXPECT_EQ(usedpart(conplane.PlaneName(1)), "Plane#1");
  // A second start changes nothing.
  const std::string l51 = file(".l51"), m50 = file(".m50");
  // Called directly and not through start(), which would put the old layout back; here the already
  // converted files are read again. NPlanes staying at 1 shows that the planes are counted afresh
  // and not added up.
  defaultcontour();
  nacticontour();
  EXPECT_EQ(file(".l51"), l51);
  EXPECT_EQ(file(".m50"), m50);
  EXPECT_EQ(conplane.NPlanes, 1);
}

TEST_F(ContourBlock, PresentLayoutAndLockedStructureLeaveTheFiles) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    use(locked ? OldLayout : "contour\n\nplane P1\n  drawatom Fe1 Red\nendplane\nend\n");
    const std::string l51 = file(".l51"), m50 = file(".m50");
    units.StructureLocked = locked ? 1 : 0;
    defaultcontour();
    nacticontour();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(file(".l51"), l51);
    EXPECT_EQ(file(".m50"), m50);
    // The locked old layout stays unconverted, so it has no "plane" line to count; the present
    // layout has P1.
    EXPECT_EQ(conplane.NPlanes, locked ? 0 : 1);
    // units is global, so the lock is lifted before anything else runs.
    units.StructureLocked = 0;
  }
}

// In the last case "##curve" stands without "##plane": its marker lines go, but no plane is made
// and pntcurve stays unindented at block level.
TEST_F(ContourBlock, ConversionCases) {
  struct Case {
    std::vector<std::string> in, out;
    bool converted;
  } cases[] = {
      // Without sub-blocks: unchanged.
      {{"contour", "", "drawatom Fe1 Red", "end"}, {"contour", "", "drawatom Fe1 Red", "end"}, false},
      // Cut before its "end": left as it is.
      {{"contour", "", "##plane", "pntplane 2 0 0 0"}, {"contour", "", "##plane", "pntplane 2 0 0 0"}, false},
      // Two phases: the second block gets no "endplane" of the first.
      {{"contour a", "", "##plane", "dltplane 0.1", "##end", "end", "contour b", "", "drawatom O1 Red", "end"},
       {"contour a", "", "plane Plane#1", "  dltplane 0.1", "endplane", "end", "contour b", "", "drawatom O1 Red", "end"},
       true},
      // Lines of other blocks are not touched.
      {{"dist", "##plane", "end", "contour", "", "##curve", "pntcurve Fe1", "##end", "end"},
       {"dist", "##plane", "end", "contour", "", "pntcurve Fe1", "end"}, true},
  };
  for (const Case& c : cases) {
    // Starts as true, so the cases that expect false pass only if the function writes the flag
    // itself.
    bool converted = true;
    EXPECT_EQ(convertcontourblocks(c.in, converted), c.out);
    EXPECT_EQ(converted, c.converted);
  }
}

const char* const Commands =
    "contour\n\n"
    "drawatom Fe1 Red\n"
    "!drawatom O1 Default 2.5\n"
    "drawatom O2 Red far\n"
    "pntplane 2 0.1 0.2 0.3\n"
    "plane First\n"
    "  pntplane 1 Fe1\n"
    "  pntplane 2 0.5 0.5 0.5\n"
    "  pntplane 3 0 0 1\n"
    "  pntplane 2 9 9 9\n"
    "  dltplane 0.05\n"
    "  scpplane 3 4 0\n"
    "  shfplane 1.5 2 0\n"
    "  drawatom O1 Red 3\n"
    "  xtpcurve 2\n"
    "  pntcurve fe1#s2\n"
    "endplane\n"
    "plane Second\n"
    "  pntplane 2 0 0 0.25\n"
    "  drawatom fe1 default\n"
    "  drawatom O2 Gray\n"
    "endplane\n"
    "end\n";

TEST_F(ContourBlock, CommandsOfTheDisplayedMap) {
  struct Case {
    int gensect, inuse;
    int ndrawatom, ncurve;
    float point1z;  // z of PlanePoint 1 (-1111 when untouched)
  } cases[] = {{0, -1, 2, 0, 0.3f}, {1, 1, 1, 1, 0.f}, {1, 2, 2, 0, 0.25f}, {1, 0, 0, 0, ConUndefined}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inuse);
    // Each case needs a fresh start: the last one expects PlanePoint(3, 1) undefined, although the
    // case before it set 0.25 there.
    start(Commands);
    ASSERT_EQ(conplane.NPlanes, 2);
    EXPECT_EQ(usedpart(conplane.PlaneName(2)), "Second");
    zaklc.GenSect = c.gensect;
    mapy.PlaneInUse = c.inuse;
    conreadkeys();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(drawatc.NDrawAtom, c.ndrawatom);
    EXPECT_EQ(concurv.NCurvePoints, c.ncurve);
    EXPECT_EQ(conplane.PlanePoint(3, 1), c.point1z);
    if (c.inuse == -1) {
      // Regular map: the commands before the first plane; the third drawatom is dropped.
      EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "Fe1");
      EXPECT_EQ(drawatc.DrawAtomColour(1), 5);
      // The command gives no bond length, so 2 is the default; the "!" of the second command shows
      // up as DrawAtomOff 1 and does not drop the entry.
      EXPECT_EQ(drawatc.DrawAtomBond(1), 2.f);
      EXPECT_EQ(drawatc.DrawAtomOff(1), 0);
      EXPECT_EQ(usedpart(drawatc.DrawAtomText(2)), "O1");
      EXPECT_EQ(drawatc.DrawAtomColour(2), 0);
      EXPECT_EQ(drawatc.DrawAtomBond(2), 2.5f);
      EXPECT_EQ(drawatc.DrawAtomOff(2), 1);
      EXPECT_EQ(conplane.PlanePointKind(1), 2);
    } else if (c.inuse == 1) {
      // An atom point, a coordinate point, a difference; the fourth point ignored.
      EXPECT_EQ(conplane.PlanePointKind(1), 1);
      EXPECT_EQ(usedpart(conplane.PlaneAtom(1)), "Fe1");
      EXPECT_EQ(conplane.PlanePointKind(3), 3);
      // Fe1 gives point 1 = (0, 0, 0) and point 2 is (0.5, 0.5, 0.5), so the first difference is
      // 0.5 throughout. Point 3 is given as the difference (0, 0, 1) and counts from point 1: it
      // lands at (0, 0, 1), not at (0.5, 0.5, 1.5).
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(conplane.PlanePoint(i, 1), 0.f);
        EXPECT_EQ(conplane.PlanePoint(i, 2), 0.5f);
        EXPECT_EQ(conplane.PlaneDiff(i, 1), 0.5f);
        EXPECT_EQ(conplane.PlanePoint(i, 3), i == 3 ? 1.f : 0.f);
        EXPECT_EQ(conplane.PlaneDiff(i, 2), i == 3 ? 1.f : 0.f);
      }
      EXPECT_FLOAT_EQ(conplane.PlaneStep, 0.05f);
      EXPECT_EQ(conplane.PlaneScope(2), 4.f);
      EXPECT_EQ(conplane.PlaneShift(1), 1.5f);
      EXPECT_EQ(concurv.CurveKind, 2);
      // The atom name is brought to its usual capitals, while the symmetry part after "#" keeps
      // its small letter.
      EXPECT_EQ(usedpart(concurv.CurveText(1)), "Fe1#s2");
      EXPECT_EQ(drawatc.DrawAtomBond(1), 3.f);
    } else if (c.inuse == 2) {
      EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "Fe1");
      EXPECT_EQ(drawatc.DrawAtomColour(1), 0);
      EXPECT_EQ(drawatc.DrawAtomColour(2), 3);
    }
  }
}

TEST_F(ContourBlock, SyntaxErrorsSetTheFlagWithoutABox) {
  // Among these are a kind outside 1 to 3, numbers where kind 1 wants an atom, an atom that is not
  // in the structure, a difference with no point before it, and two numbers where scpplane takes
  // three.
  for (const char* line : {"pntplane 4 0 0 0", "pntplane 1 0.5 0.5 0.5", "pntplane 1 Xx9", "pntplane 3 0 0 1",
                           "pntplane 2 0.1 zz 0", "dltplane abc", "scpplane 1 2", "xtpcurve one"}) {
    SCOPED_TRACE(line);
    start(std::string("contour\n\n") + line + "\nend\n");
    conreadkeys();
    EXPECT_EQ(units.ErrFlag, 1);
    // The flag alone reports the failure; no error text may reach the messages.
    EXPECT_EQ(messages().find("Error"), std::string::npos);
    // A flag left standing would let the next line pass its check without any error of its own.
    units.ErrFlag = 0;
  }
}

TEST_F(ContourBlock, LimitsWarnOnceEach) {
  std::string b = "contour\n\n";
  // Each limit is passed by at least two (12 for 10, 2003 for 2000), so a warning given per
  // surplus item would appear more than once.
  for (int i = 1; i <= 12; ++i) b += "pntcurve Fe1\n";
  for (int i = 1; i <= 2003; ++i) b += "drawatom O1 Red\n";
  for (int i = 1; i <= 12; ++i) b += "plane P" + std::to_string(i) + "\nendplane\n";
  b += "end\n";
  start(b);
  EXPECT_EQ(conplane.NPlanes, 10);
  EXPECT_EQ(usedpart(conplane.PlaneName(10)), "P10");
  std::string m = messages();
  EXPECT_NE(m.find("more than 10 named planes"), std::string::npos);
  // First and last occurrence coincide when the text appears once, but also when it is absent,
  // which is why the check above comes first.
  EXPECT_EQ(m.find("more than 10 named planes"), m.rfind("more than 10 named planes"));
  // Selects the commands ahead of the first plane, where all the curve points and drawatoms of
  // this block stand.
  mapy.PlaneInUse = -1;
  conreadkeys();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(concurv.NCurvePoints, 10);
  EXPECT_EQ(drawatc.NDrawAtom, 2000);
  m = messages();
  for (const char* w : {"more than 10 curve points", "more than 2000 drawatom commands"}) {
    EXPECT_NE(m.find(w), std::string::npos) << w;
    EXPECT_EQ(m.find(w), m.rfind(w)) << w;
  }
}

TEST_F(ContourBlock, DrawatomReader) {
  use("");
  struct Case {
    const char* text;
    int n;  // slot after the call
    const char* atom;
    int colour;
    float bond;
    int off;
  } cases[] = {
      {"drawatom fe1#s2 red", 1, "Fe1#s2", 5, 2.f, 0},
      {"  !drawatom O1 DEFAULT 1.75", 1, "O1", 0, 1.75f, 1},
      {"drawatom O1 Mauve", 1, "O1", 0, 2.f, 0},
      {"drawatom O1 Red x", 0, "O1", 5, 2.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The slot to fill goes in as 1 and comes back as 0 when the line is refused. With "Red x" the
    // atom, the colour and the default bond are already stored by then; an unknown colour such as
    // "Mauve" only falls back to 0 and the line is accepted.
    int n = 1;
    conreaddrawatstring(c.text, n, 80);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), c.atom);
    EXPECT_EQ(drawatc.DrawAtomColour(1), c.colour);
    EXPECT_EQ(drawatc.DrawAtomBond(1), c.bond);
    EXPECT_EQ(drawatc.DrawAtomOff(1), c.off);
  }
}

TEST_F(ContourBlock, SmallWorkMapReadsBack) {
  use("");
  M81Header h;
  h.MapPoints[0] = h.MapPoints[1] = 5;
  // Has to equal the product of the two section axes, 5 x 5.
  h.SectionPoints = 25;
  h.SectionCount = 1;
  h.MapType = 4;
  for (int i = 0; i < 6; ++i) h.MapLast[i] = 1.f;
  m81create(81, "pm1.l81", h);
  ASSERT_EQ(units.ErrFlag, 0);
  float v[25];
  // Runs from -3 to 0.5 * 24 - 3 = 9, the extremes written below. Multiples of 0.5 are exact in a
  // float, so the values read back can be compared for equality.
  for (int i = 0; i < 25; ++i) v[i] = 0.5f * i - 3.f;
  ASSERT_TRUE(m81writesection(81, 1, v, 25));
  ASSERT_TRUE(m81writeextremes(81, 1, 9.f, -3.f));
  // Closed and opened again into a second header, so that the checks see what the file holds and
  // not what h still contains.
  unitclose(81);
  M81Header r;
  ASSERT_TRUE(m81open(81, "pm1.l81", r));
  EXPECT_EQ(r.SectionPoints, 25);
  EXPECT_EQ(r.MapType, 4);
  float back[25], g, l;
  ASSERT_TRUE(m81readsection(81, 1, back, 25));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(back[i], v[i]);
  ASSERT_TRUE(m81readextremes(81, 1, g, l));
  EXPECT_EQ(g, 9.f);
  EXPECT_EQ(l, -3.f);
  unitclose(81);
}

}  // namespace
