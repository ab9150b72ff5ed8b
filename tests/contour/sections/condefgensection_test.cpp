// The definition of a general section: renaming and deleting named planes in the command
// file, points following point 1, and the coupling of scope and shift.
#include <gtest/gtest.h>

#include "contour/sections/condefgensection.h"
#include "contour/contour.h"
#include "contour/contour_scratch.h"

using namespace vorn;
using contourtest::ContourScratch;
using contourtest::readtext;
namespace fs = std::filesystem;

namespace {

// The plane groups stand inside the contour block next to another command. The fourier block has a
// line that also starts with plane and must survive each rewrite.
const char* const CommandFile =
    "contour\n"
    "  drawatom C1 Default\n"
    "plane First\n"
    "  pntplane 0 0 0\n"
    "  pntplane 1 0 0\n"
    "endplane\n"
    "plane Second\n"
    "  scpplane 2 2 0\n"
    "endplane\n"
    "plane Third\n"
    "  dltplane 0.05\n"
    "endplane\n"
    "end\n"
    "fourier\n"
    "  plane keep\n"
    "end\n";

class GenSectionDialog : public ContourScratch {
 protected:
  void SetUp() override {
    ContourScratch::SetUp();
    resetcontour();
    std::ofstream(dir_ / "plane.l51") << CommandFile;
    // The name is a blank-padded field with its used length kept apart; the extension .l51 follows
    // the used part.
    const std::string base = (dir_ / "plane").string();
    vorn::file.StructureName = base + std::string(80, ' ');
    vorn::file.StructureNameLen = static_cast<int>(base.size());
    // The names and their order match the plane groups of the command file.
    conplane.NPlanes = 3;
    conplane.PlaneName(1) = tofield("First", 20);
    conplane.PlaneName(2) = tofield("Second", 20);
    conplane.PlaneName(3) = tofield("Third", 20);
  }
};

}  // namespace

TEST_F(GenSectionDialog, RenameAndDeletePlanes) {
  // The new names go by position against PlaneName. When nothing differs the result is false and
  // the file stays as it was.
  EXPECT_FALSE(conrenameplanes({"First", "Second", "Third"}));
  EXPECT_EQ(readtext(dir_ / "plane.l51"), CommandFile);
  EXPECT_FALSE(fs::exists(dir_ / "plane.l52"));
  EXPECT_TRUE(conrenameplanes({ConDeletedPlane, "Middle", "Third"}));
  EXPECT_EQ(readtext(dir_ / "plane.l51"),
            "contour\n"
            "  drawatom C1 Default\n"
            "plane Middle\n"
            "  scpplane 2 2 0\n"
            "endplane\n"
            "plane Third\n"
            "  dltplane 0.05\n"
            "endplane\n"
            "end\n"
            "fourier\n"
            "  plane keep\n"
            "end\n");
  // No .l52 may be left after a real rewrite either.
  EXPECT_FALSE(fs::exists(dir_ / "plane.l52"));
  // The remaining planes close up: Middle, formerly second, is now number 1.
  ASSERT_EQ(conplane.NPlanes, 2);
  EXPECT_EQ(conplane.PlaneName(1), tofield("Middle", 20));
  EXPECT_EQ(conplane.PlaneName(2), tofield("Third", 20));
  // all deleted: no plane groups left
  EXPECT_TRUE(conrenameplanes({ConDeletedPlane, ConDeletedPlane}));
  EXPECT_EQ(readtext(dir_ / "plane.l51"), "contour\n  drawatom C1 Default\nend\nfourier\n  plane keep\nend\n");
  EXPECT_EQ(conplane.NPlanes, 0);
}

TEST_F(GenSectionDialog, PointsFollowPointOne) {
  congensectiondefaults();
  EXPECT_EQ(conplane.PlaneStep, ConUndefined);
  EXPECT_EQ(conplane.PlaneScope(1), 2.f);
  EXPECT_EQ(conplane.PlaneShift(3), 0.f);
  // point 1 by atom, point 2 by coordinates, point 3 by a difference
  const float p1[3] = {0.1f, 0.2f, 0.3f}, p2[3] = {0.5f, 0.2f, 0.3f}, d3[3] = {0.f, 0.25f, 0.f};
  // The second index of PlanePoint is the point number. PlaneDiff has one less: column 1 is point
  // 2 minus point 1 and column 2 is point 3 minus point 1.
  for (int i = 1; i <= 3; ++i) {
    conplane.PlanePoint(i, 1) = p1[i - 1];
    conplane.PlanePoint(i, 2) = p2[i - 1];
    conplane.PlaneDiff(i, 2) = d3[i - 1];
  }
  conplane.PlanePointKind(1) = 1;
  conplane.PlanePointKind(2) = 2;
  conplane.PlanePointKind(3) = 3;
  // The kind decides which side is derived. Point 2 is given by coordinates, so its difference
  // becomes 0.5 - 0.1 = 0.4; point 3 is given by a difference, so its y becomes 0.2 + 0.25 = 0.45.
  congensectionfollow();
  EXPECT_FLOAT_EQ(conplane.PlaneDiff(1, 1), 0.4f);
  EXPECT_FLOAT_EQ(conplane.PlanePoint(2, 3), 0.45f);
  // a new point 1: point 2 stays, its difference changes; point 3 moves with point 1
  conplane.PlanePoint(1, 1) = 0.2f;
  // Only x of point 1 has changed: the difference of point 2 drops to 0.5 - 0.2 = 0.3, x of point
  // 3 becomes 0.2 + 0 and its y stays at 0.45.
  congensectionfollow();
  EXPECT_FLOAT_EQ(conplane.PlanePoint(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(conplane.PlaneDiff(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(conplane.PlanePoint(1, 3), 0.2f);
  EXPECT_FLOAT_EQ(conplane.PlanePoint(2, 3), 0.45f);
}

TEST_F(GenSectionDialog, ScopeAndShift) {
  // remembered is the scope that the shift was last seen to be half of. A shift of 1 with a
  // remembered scope of 2 counts as automatic, while 0.5 counts as set by hand. In the last case
  // 0.5 and 1 are half of the new scope 1 and 2, so that scope is remembered and the shift is left
  // alone.
  struct Case {
    float scope[3];
    bool blank;
    float shift[3], remembered[3];
    float newshift[3], newremembered[3];
  } cases[] = {
      // shift at half the scope: follows the new scope
      {{4, 2, 0}, false, {1, 1, 0}, {2, 2, 0}, {2, 1, 0}, {4, 2, 0}},
      // shift set by hand: stays
      {{4, 2, 0}, false, {0.5f, 1, 0}, {2, 2, 0}, {0.5f, 1, 0}, {2, 2, 0}},
      // blank shift: half the new scope
      {{3, 3, 1}, true, {0, 0, 0}, {2, 2, 0}, {1.5f, 1.5f, 0.5f}, {3, 3, 1}},
      // the hand shift happens to be half the new scope: only remembered
      {{1, 2, 0}, false, {0.5f, 1, 0}, {2, 2, 0}, {0.5f, 1, 0}, {1, 2, 0}},
  };
  // The reference is not const because shift and remembered are updated in place.
  for (Case& c : cases) {
    congensectionscope(c.scope, c.blank, c.shift, c.remembered);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(c.shift[i], c.newshift[i]) << i;
      EXPECT_FLOAT_EQ(c.remembered[i], c.newremembered[i]) << i;
    }
  }
}

TEST_F(GenSectionDialog, WithoutGraphicsTheDefaultsAreTakenAndAOnePointPlaneFails) {
  consolecapturestart();
  // Ten empty lines answer the prompts, so the offered defaults are accepted.
  consolesetinput(std::string(10, '\n'));
  int ich = -1;
  condefgensection("0.1 0.2 0.3", 1, ich);
  const std::string out = consolecapturestop();
  EXPECT_NE(ich, 0);
  EXPECT_NE(out.find("the plane isn't properly defined"), std::string::npos) << out;
  // The string supplies point 1 as coordinates, hence kind 2. One point cannot fix a plane, so the
  // definition is refused.
  EXPECT_FLOAT_EQ(conplane.PlanePoint(1, 1), 0.1f);
  EXPECT_EQ(conplane.PlanePointKind(1), 2);
  // The defaults leave the step at ConUndefined; here it has been given a value of 0.05.
  EXPECT_FLOAT_EQ(conplane.PlaneStep, 0.05f);
  EXPECT_FLOAT_EQ(conplane.PlaneScope(1), 2.f);
  // A refused definition must not leave a plane in use.
  EXPECT_EQ(mapy.PlaneInUse, 0);
}
