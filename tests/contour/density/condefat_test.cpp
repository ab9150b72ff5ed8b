// The atom list of model maps: weights from the site symmetry and occupancy, ticks kept while
// the kind and the atoms stay, the count from the highest ticked position, the region.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "contour/density/condefatfordencalc.h"
#include "contour/viewer/condefatfordragon.h"
#include "contour/sections/trpor.h"
#include "platform/messages/console.h"
#include "contour/multipole_model.h"

using namespace vorn;
using namespace mptest;

namespace {

// P -1 (centre implied): A1 on the centre at the origin, occupancy 0.5; A2 in a general site.
void pminus1() {
  resetall();
  resetcondefat();
  setcell(5.0, 6.0, 7.0, 90.0, 90.0, 90.0);
  setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 1);
  cm4.NAtAll = cm4.NAtInd = 2;
  const float x[2][3] = {{0.f, 0.f, 0.f}, {0.3f, 0.2f, 0.1f}};
  for (int a = 1; a <= 2; ++a) {
    cm4.Atom(a) = a == 1 ? "A1      " : "A2      ";
    cm4.AtPhase(a) = cm4.AtPart(a) = 1;
    cm4.Ai(a) = a == 1 ? 0.5f : 1.f;
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = x[a - 1][i - 1];
    symms.SiteOpList(1, a) = 1;
    symms.SiteOpList(2, a) = a == 1 ? 0 : 2;  // the centre leaves A1 in place
  }
  pdf.AtomCutoff = 1.f;
}

}  // namespace

TEST(ConDefAt, WeightsAndOrderOfTheImages) {
  pminus1();
  const float c[3] = {0.f, 0.f, 0.f};
  const auto ticks = condefatlist(c, 3.f, {1, 1}, 0);
  ASSERT_EQ(pdf.NItems, 3);
  ASSERT_EQ(ticks, std::vector<int>({1, 1, 1}));
  const float d2 = std::sqrt(1.5f * 1.5f + 1.2f * 1.2f + 0.7f * 0.7f);
  const float dist[3] = {0.f, d2, d2};
  const float weight[3] = {1.f, 1.f, 1.f};  // 2 x 0.5 on the centre, 1 x 1 elsewhere
  for (int p = 1; p <= 3; ++p) {
    const int s = pdf.ItemOrder(p);
    EXPECT_NEAR(pdf.ItemDist(s), dist[p - 1], 1e-3f) << p;
    EXPECT_FLOAT_EQ(pdf.ItemWeight(s), weight[p - 1]) << p;
    EXPECT_EQ(pdf.ItemAtom(s), p == 1 ? 1 : 2);
  }
  EXPECT_EQ(pdf.AtomUsed, std::vector<int>({1, 1}));
  // only A2 chosen
  condefatlist(c, 3.f, {0, 1}, 0);
  EXPECT_EQ(pdf.NItems, 2);
  EXPECT_EQ(pdf.AtomUsed, std::vector<int>({0, 1}));
}

TEST(ConDefAt, TicksAndCount) {
  pminus1();
  const float c[3] = {0.f, 0.f, 0.f};
  auto ticks = condefatlist(c, 6.5f, {1, 0}, 1);
  ASSERT_EQ(pdf.NItems, 5);  // A1 and A1 -+ a, -+ b
  ticks = {0, 0, 1, 0, 0};
  condefatticks(ticks);
  EXPECT_EQ(pdf.NItems, 3);
  EXPECT_EQ(pdf.ItemWeight(pdf.ItemOrder(1)), 0.f);
  EXPECT_EQ(pdf.ItemWeight(pdf.ItemOrder(2)), 0.f);
  EXPECT_GT(pdf.ItemWeight(pdf.ItemOrder(3)), 0.f);
  // same kind and atoms: the ticks stay; another kind or other atoms: all ticked again
  EXPECT_EQ(condefatlist(c, 6.5f, {1, 0}, 1), std::vector<int>({0, 0, 1, 0, 0}));
  EXPECT_EQ(condefatlist(c, 6.5f, {1, 0}, 0), std::vector<int>(5, 1));
  condefatticks({1, 0, 0, 1, 0});
  EXPECT_EQ(pdf.NItems, 4);
  EXPECT_EQ(condefatlist(c, 3.f, {1, 1}, 0), std::vector<int>(3, 1));
}

TEST(ConDefAt, RegionOfAWorkMapAndOfAStoredMap) {
  pminus1();
  // stored map: x 0..0.5, y 0..0.5, z 0..0.2 (axes in order), cutoff 1 A
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  mapy.XMin(1) = mapy.XMin(2) = mapy.XMin(3) = 0.f;
  mapy.XMax(1) = 0.5f;
  mapy.XMax(2) = 0.5f;
  mapy.XMax(3) = 0.2f;
  float c[3], r = 0.f;
  condefatregion(c, r);
  EXPECT_NEAR(c[0], 0.25f, 1e-6f);
  EXPECT_NEAR(c[1], 0.25f, 1e-6f);
  EXPECT_NEAR(c[2], 0.1f, 1e-6f);
  EXPECT_NEAR(r, std::sqrt(1.25f * 1.25f + 1.5f * 1.5f + 0.7f * 0.7f) + 1.f, 1e-5f);
  // work map: a general section 2 x 3 x 0 A around its first point
  zaklc.GenSect = 1;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) obrez.SecToCryst(i, j) = obrez.SecToCrystInv(i, j) = 0.f;
  obrez.SecToCryst(1, 1) = 0.2f;    // 1 A along a
  obrez.SecToCryst(2, 2) = 1.f / 6.f;
  obrez.SecToCryst(3, 3) = 1.f / 7.f;
  for (int i = 1; i <= 3; ++i) obrez.SecOrigin(i) = 0.1f;
  mapy.XMinCalc(1) = -1.f;
  mapy.XMaxCalc(1) = 1.f;
  mapy.XMinCalc(2) = -1.5f;
  mapy.XMaxCalc(2) = 1.5f;
  mapy.XMinCalc(3) = mapy.XMaxCalc(3) = 0.f;
  condefatregion(c, r);
  EXPECT_NEAR(r, std::sqrt(1.f + 2.25f) + 1.f, 1e-5f);
  // centre = origin + frame (mid - first)
  EXPECT_NEAR(c[0], 0.1f + 0.2f * 1.f, 1e-6f);
  EXPECT_NEAR(c[1], 0.1f + 1.5f / 6.f, 1e-6f);
  EXPECT_NEAR(c[2], 0.1f, 1e-6f);
}

TEST(ConDefAt, DialogsWithoutGraphics) {
  pminus1();
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  for (int i = 1; i <= 3; ++i) mapy.XMin(i) = mapy.XMax(i) = 0.f;
  pdf.AtomCutoff = 3.f;  // the region: a sphere of 3 A around the origin
  consolecapturestart();
  consolesetinput(std::string(10, '\n'));
  int ich = -1;
  // nothing chosen: the question to break is answered with its default, Yes
  condefatfordencalc("", 1, ich);
  std::string out = consolecapturestop();
  EXPECT_NE(ich, 0);
  EXPECT_NE(out.find("No atoms specified to calculate the map"), std::string::npos) << out;
  // with the atoms of an earlier call chosen, both dialogs are taken as shown
  const float c[3] = {0.f, 0.f, 0.f};
  condefatticks(condefatlist(c, 3.f, {1, 1}, 1));
  consolecapturestart();
  consolesetinput(std::string(10, '\n'));
  condefatfordencalc("", 1, ich);
  consolecapturestop();
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(pdf.NItems, 3);
  EXPECT_EQ(pdf.NT, 1);
}

TEST(ConDefAt, DragonKeepsAnUnchangedChoice) {
  pminus1();
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  for (int i = 1; i <= 3; ++i) mapy.XMin(i) = mapy.XMax(i) = 0.f;
  pdf.AtomCutoff = 3.f;
  zaklc.GenSect = 0;
  mapy.MapSubsystem = 1;
  // The atoms chosen last for a charge-density map: another kind, so both dialogs run.
  const float c[3] = {0.f, 0.f, 0.f};
  condefatticks(condefatlist(c, 3.f, {1, 1}, 1));
  auto dragon = [](int& ich) {
    consolecapturestart();
    consolesetinput(std::string(10, '\n'));
    condefatfordragon(4, ich);
    return consolecapturestop();
  };
  int ich = -1;
  std::string out = dragon(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_NE(out.find("Select individual atoms for Dragon"), std::string::npos) << out;
  ASSERT_EQ(pdf.NItems, 3);
  // The same atoms again: the list stays as it is and only the first dialog runs.
  pdf.ItemWeight(pdf.ItemOrder(2)) = 0.25f;
  out = dragon(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(out.find("Select individual atoms for Dragon"), std::string::npos) << out;
  EXPECT_NE(out.find("Select atoms for distance check"), std::string::npos) << out;
  EXPECT_EQ(pdf.NItems, 3);
  EXPECT_FLOAT_EQ(pdf.ItemWeight(pdf.ItemOrder(2)), 0.25f);
  EXPECT_EQ(mapy.MapSubsystem, 1);
  // A model map afterwards counts as changed (one memory for both ways in).
  EXPECT_FALSE(condefatunchanged({1, 1}, 1));
  EXPECT_TRUE(condefatunchanged({1, 1}, 4));
}
