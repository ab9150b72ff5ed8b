// The pointer tools' results: distance, the section through a drawn line, the neighbour lines
// of a point and the drawatom commands of ticked lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "contour/viewer/pcurvestools.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/konst.h"
#include "platform/strings/records.h"
#include "contour/viewer_scratch.h"

using namespace vorn;
using namespace viewertest;

namespace {

// The direct and reciprocal metric of a cell (A, degrees), the reciprocal by cofactors.
void setcell(float a, float b, float c, float al, float be, float ga) {
  const double ca = std::cos(al * kToRad), cb = std::cos(be * kToRad), cg = std::cos(ga * kToRad);
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
  // The determinant is the squared cell volume and must not be zero, since the reciprocal entries
  // are divided by it. For 4, 5, 6 A and right angles it is 16 * 25 * 36 = 14400.
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Taking the indices cyclically gives each cofactor its sign without a separate factor of
      // -1. For i = j = 2 in that cell it is 16 * 25 / 14400 = 1/36, which is 1/c squared.
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      metrics.MetricDir(i + 1, j + 1, 1, 1) = static_cast<float>(g[i][j]);
      metrics.MetricRec(i + 1, j + 1, 1, 1) = static_cast<float>((g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det);
    }
}

// Scalar product in A^2 of two vectors given in fractions of the cell edges. It reads the metric
// stored by setcell, so setcell has to run first.
double dotg(const float* u, const float* v) {
  double s = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * static_cast<double>(metrics.MetricDir(i + 1, j + 1, 1, 1)) * v[j];
  return s;
}

// setcell fills only the entries whose last two indices are 1, so phase and subsystem are both set
// to 1, after the structure is loaded.
class PointerTools : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    structure("contour/pm1", "pm1");
    metrics.KPhase = 1;
    mapy.MapSubsystem = 1;
  }
};

TEST_F(PointerTools, DistanceOfOneOverAAlongAnOrthogonalAxis) {
  setcell(4.f, 5.f, 6.f, 90.f, 90.f, 90.f);
  // p1 to p2 is 0.25 of a = 4 A and p1 to p3 is 0.2 of b = 5 A, so both distances are 1 A.
  const float p1[3] = {0.125f, 0.3f, 0.1f}, p2[3] = {0.375f, 0.3f, 0.1f}, p3[3] = {0.125f, 0.5f, 0.1f};
  std::string s;
  recwrite("(f8.3)", {pcurvesdistance(p1, p2)}, s);
  EXPECT_EQ(s, "   1.000");
  EXPECT_FLOAT_EQ(pcurvesdistance(p1, p3), 1.f);
}

TEST_F(PointerTools, SectionThroughADrawnLine) {
  setcell(5.1f, 6.2f, 7.3f, 81.f, 95.f, 102.f);
  const float p1[3] = {0.1f, 0.2f, 0.3f}, p2[3] = {0.4f, 0.1f, 0.3f};
  // d is p2 - p1. Its third part is 0, so the line lies in the old a-b plane.
  const float d[3] = {0.3f, -0.1f, 0.f};
  const float e1[3] = {1.f, 0.f, 0.f}, e2[3] = {0.f, 1.f, 0.f};
  for (float angle : {90.f, 0.f, 30.f}) {
    SCOPED_TRACE(angle);
    // These are reset on each pass because the call changes them; values left by the previous
    // angle would satisfy the checks below.
    zaklc.GenSect = 0;
    zaklc.MapKind = 0;
    mapy.GenSectDefined = 0;
    conquest.MouseMode = 3;
    mapy.AxisOrder(1) = 1;
    mapy.AxisOrder(2) = 2;
    pcurvesnewsection(p1, p2, 4.f, 1.f, angle);
    const Conplane& p = conplane;
    float v[3];
    for (int i = 1; i <= 3; ++i) {
      v[i - 1] = p.PlaneDiff(i, 2);
      EXPECT_FLOAT_EQ(p.PlaneDiff(i, 1), d[i - 1]);
      EXPECT_FLOAT_EQ(p.PlanePoint(i, 3), p1[i - 1] + v[i - 1]);
      EXPECT_EQ(p.PlanePointKind(i), 2);
    }
    // A unit vector perpendicular to the line; its parts along the old plane and normal
    // follow the angle.
    EXPECT_NEAR(dotg(v, v), 1., 1e-5);
    EXPECT_NEAR(dotg(v, d), 0., 1e-5);
    // Along the old unit normal G*c / |G*c| with c = a x b: v.c / sqrt(c.G*c) = sin(angle).
    const double normal = v[2] / std::sqrt(static_cast<double>(metrics.MetricRec(3, 3, 1, 1)));
    EXPECT_NEAR(normal, std::sin(angle * kPi / 180.), 1e-5);
    // At 90 degrees v lies along the old normal, so its products with both old axes vanish.
    if (angle == 90.f) {
      EXPECT_NEAR(dotg(v, e1), 0., 1e-5);
      EXPECT_NEAR(dotg(v, e2), 0., 1e-5);
    }
    EXPECT_EQ(zaklc.GenSect, 1);
    EXPECT_EQ(zaklc.MapKind, 1);
    EXPECT_EQ(mapy.GenSectDefined, 1);
    EXPECT_EQ(conquest.MouseMode, 1);
    EXPECT_FLOAT_EQ(p.PlaneScope(1), std::round(100.f * pcurvesdistance(p1, p2)) / 100.f);
    // The shifts are half of the 4 and 1 passed in.
    EXPECT_FLOAT_EQ(p.PlaneShift(2), 2.f);
    EXPECT_FLOAT_EQ(p.PlaneShift(3), 0.5f);
  }
}

TEST_F(PointerTools, TickedNeighboursAddCommandsOnce) {
  drawatc.NDrawAtom = 0;
  const std::vector<std::string> lines = {"     Fe1      |  0.000 | x,y,z", "     O1       |  1.900 | -x,-y,-z#s2t0,0,1",
                                          "     O2       |  2.100 | x,y,z"};
  EXPECT_EQ(pcurvesaddatoms(lines, {true, false, false}), 1);
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "Fe1");
  // With an empty list there is no previous limit to take over, and the first command gets 2.
  EXPECT_FLOAT_EQ(drawatc.DrawAtomBond(1), 2.f);
  // A value other than 2 shows whether later commands copy the limit of the one before.
  drawatc.DrawAtomBond(1) = 2.7f;
  drawatc.DrawAtomText(1) = tofield("FE1", 80);
  // The same atom again (case ignored) adds nothing; the others take the previous limit.
  EXPECT_EQ(pcurvesaddatoms(lines, {true, true, true}), 2);
  ASSERT_EQ(drawatc.NDrawAtom, 3);
  // The part of the line from # on is kept behind the atom name; a line without # gives the name
  // alone.
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(2)), "O1#s2t0,0,1");
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(3)), "O2");
  EXPECT_FLOAT_EQ(drawatc.DrawAtomBond(3), 2.7f);
  EXPECT_EQ(drawatc.DrawAtomColour(2), 0);
  EXPECT_EQ(pcurvesaddatoms(lines, {false, true, true}), 0);
  // Only the count is raised to the maximum. Xx9 matches none of the three stored names, so the 0
  // comes from the full list and not from the duplicate check.
  drawatc.NDrawAtom = ConMaxDrawAtoms;
  EXPECT_EQ(pcurvesaddatoms({"     Xx9      |  1.000 | x,y,z"}, {true}), 0);
  EXPECT_EQ(drawatc.NDrawAtom, ConMaxDrawAtoms);
}

TEST_F(PointerTools, NeighbourLinesAtMost19InColumns) {
  const float x[3] = {0.f, 0.f, 0.f};
  mapy.LocateDistance = 2.5f;
  std::vector<std::string> lines = pcurvespointinfo(x);
  ASSERT_FALSE(lines.empty());
  // Columns 0-12 hold the name, 13-15 the separator and 16-21 the distance, which the loop below
  // reads back.
  EXPECT_EQ(lines[0].substr(0, 13), "     Fe1     ");
  EXPECT_EQ(lines[0].substr(13, 3), " | ");
  EXPECT_EQ(lines[0].substr(16, 9), " 0.000 | ");
  mapy.LocateDistance = 12.f;
  lines = pcurvespointinfo(x);
  EXPECT_EQ(lines.size(), 19u);
  // Neighbours at equal distances are allowed, so the order is only required not to decrease.
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(std::stof(lines[i - 1].substr(16, 6)), std::stof(lines[i].substr(16, 6)));
}

}  // namespace
