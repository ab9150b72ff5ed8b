#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/specat.h"
#include "crystal/symmetry/variants.h"
#include "platform/messages/console.h"
#include "crystal/sitesetup.h"

using namespace vorn;

TEST(Bunka, RecordsTheCellAndMovesIntoIt) {
  float x[3] = {-2.0f, 0.5f, 1.7f};
  float t[3];
  bunka(x, t, 0);
  EXPECT_EQ(t[0], -2.0f);
  EXPECT_EQ(t[2], 1.7f);
  float y[3] = {0.1f, 0.1f, 0.1f};
  bunka(y, t, 1);
  EXPECT_FLOAT_EQ(y[0], -1.9f);
  EXPECT_FLOAT_EQ(y[1], 0.1f);
  EXPECT_FLOAT_EQ(y[2], 1.1f);
  EXPECT_EQ(t[0], -2.f);
  EXPECT_EQ(t[1], 0.f);
  EXPECT_EQ(t[2], 1.f);
  // Just below an integer counts as that integer; the cell of the point is then read back
  // as the shift of a point of cell 0.
  struct Case {
    float v;
    float cell;
  } cases[] = {{-0.0000005f, 0.f}, {-1.0f, -1.f}, {-0.5f, -1.f}, {0.f, 0.f}, {2.9999f, 2.f},
               {-3.0000001f, -3.f}, {-2.99f, -3.f}};
  for (const auto& c : cases) {
    float r[3] = {c.v, 0.f, 0.f};
    bunka(r, t, 0);
    float z[3] = {0.5f, 0.5f, 0.5f};
    bunka(z, t, 1);
    EXPECT_EQ(t[0], c.cell) << c.v;
  }
}

namespace {

// Pmmm-like: the twofold along c and the inversion implied; 10 x 10 x 10 A.
void cubicp() {
  sitesreset(3);
  sitescell(10.f, 10.f, 10.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-x -y z"));
  sitescentring({0.5f, 0.5f, 0.5f});
}

}  // namespace

TEST(Koinc, FirstMatchInTheWalkOrder) {
  cubicp();
  sitesdone();
  // Point 2 lies on x and point 3 closer than point 1, but an image of point 1 is in reach
  // and point 1 comes first.
  const float xs[3 * 3] = {0.76f, 0.74f, 0.375f, 0.25f, 0.25f, 0.375f, 0.2578125f, 0.25f, 0.375f};
  const float x[3] = {0.25f, 0.25f, 0.375f};
  float d = 0.f;
  int k = koinc(x, xs, 1, 3, 0.15f, d, 1);
  EXPECT_EQ(k, 1);
  EXPECT_NEAR(d, 0.141421f, 1e-5);  // (-x, -y, z) + (1, 1, 0) lands at (0.24, 0.26, 0.375)
  k = koinc(x, xs, 2, 3, 0.15f, d, 1);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(d, 0.f);
  k = koinc(x, xs, 3, 3, 0.078125f, d, 1);  // exactly 1/128 of 10 A: inclusive
  EXPECT_EQ(k, 3);
  EXPECT_EQ(d, 0.078125f);
  k = koinc(x, xs, 3, 3, 0.078f, d, 1);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(d, -1.f);
  // The body centring brings (0.75, 0.75, 0.875) onto x.
  const float centred[3] = {0.75f, 0.75f, 0.875f};
  k = koinc(x, centred, 1, 1, 0.01f, d, 1);
  EXPECT_EQ(k, 1);
  EXPECT_TRUE(pointalreadypresent(x, centred, 1, 0.01f, 1));
  EXPECT_FALSE(pointalreadypresent(x, centred, 0, 10.f, 1));
  const float far[3] = {0.5f, 0.25f, 0.375f};
  EXPECT_FALSE(pointalreadypresent(x, far, 1, 2.4f, 1));
  EXPECT_TRUE(pointalreadypresent(x, far, 1, 2.6f, 1));
}

TEST(Koinc, AtomsOfTheCurrentPhase) {
  cubicp();
  sitesdone();
  const float x[3] = {0.5f, 0.5f, 0.5f};
  float d = 0.f;
  EXPECT_EQ(koincm40(x, 0.1f, d, 1), 0);
  EXPECT_EQ(d, -1.f);
  sitesatom("O1", 0.6f, 0.6f, 0.6f);
  const int other = sitesatom("O2", 0.01f, 0.f, 0.f);  // the centring puts it 0.1 A from x
  cm4.AtPhase(other) = 2;
  sitesatom("O3", 0.0f, 0.f, 0.005f);
  sitesdone();
  EXPECT_EQ(koincm40(x, 0.1f, d, 1), 3);
  EXPECT_NEAR(d, 0.05f, 1e-5);
}

TEST(Identicalatoms, PositionsTypesAndParts) {
  cubicp();
  sitesatom("O1", 0.2f, 0.3f, 0.4f);
  sitesatom("O2", 0.8f, 0.7f, 0.4f);     // (-x, -y, z) image of O1
  sitesatom("N1", 0.8f, 0.7f, 0.4f, 2);  // same place, other type
  sitesatom("O3", 0.7f, 0.8f, 0.9f);     // centring image of O1
  sitesatom("O4", 0.25f, 0.3f, 0.4f);
  sitesdone();
  specat();
  EXPECT_TRUE(identicalatoms(1, 1, 0.01f));
  EXPECT_TRUE(identicalatoms(2, 1, 0.01f));
  EXPECT_TRUE(identicalatoms(1, 2, 0.01f));
  EXPECT_TRUE(identicalatoms(4, 1, 0.01f));
  EXPECT_FALSE(identicalatoms(3, 1, 0.01f));
  EXPECT_FALSE(identicalatoms(5, 1, 0.4f));
  EXPECT_TRUE(identicalatoms(5, 1, 0.6f));
  cm4.AtPart(2) = 2;
  EXPECT_FALSE(identicalatoms(2, 1, 0.01f));
}

// The box test of identicalreach passes every pair that identicalatoms finds identical: images
// through operators, centring and whole cells, shifted along a just inside or outside the
// tolerance. Along an axis of this orthogonal cell the box and the distance agree.
TEST(Identicalatoms, ReachKeepsEveryIdenticalPair) {
  cubicp();
  const float x0[3] = {0.2f, 0.3f, 0.4f};
  struct Image {
    float sx, sy, sz, tx, ty, tz;
  } images[] = {{1, 1, 1, 0, 0, 0}, {-1, -1, 1, 0, 0, 0}, {1, 1, 1, 0.5f, 0.5f, 0.5f},
                {-1, -1, 1, 1.5f, -0.5f, 0.5f}, {-1, -1, -1, 0, 0, 0}, {1, 1, 1, -2, 1, 3}};
  // Shifts along a in A (a = 10 A) against a tolerance of 0.01 A.
  const float shifts[] = {0.f, 0.004f, -0.009f, 0.011f, 0.3f};
  int n = 0;
  for (const Image& im : images)
    for (float sh : shifts)
      sitesatom("O" + std::to_string(++n), im.sx * x0[0] + im.tx + sh / 10.f, im.sy * x0[1] + im.ty,
                im.sz * x0[2] + im.tz);
  sitesdone();
  specat();
  const std::size_t per = static_cast<std::size_t>(IdenticalImageWords * variantcount());
  std::vector<float> y(per * (n + 1));
  for (int a = 1; a <= n; ++a) identicalimages(a, &y[per * a]);
  int same = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const bool identical = identicalatoms(i, j, 0.01f);
      EXPECT_EQ(identicalreach(i, j, &y[per * j], 0.01f), identical) << i << " " << j;
      same += identical;
    }
  EXPECT_GT(same, n);
  EXPECT_LT(same, n * n / 2);
}

namespace {

// (3+1)-dimensional P-1-like group: x4 inverted with the space; shift 1 adds the operator
// (x + 1/2, y, z, x4 + 1/2), shift 2 the operator (x, y, z, x4 + 1/2).
void modulated(int shift) {
  sitesreset(4, false);
  sitescell(6.f, 7.f, 8.f, 90.f, 90.f, 90.f);
  modul.QVec(1, 1, 1, 1) = 0.37f;
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x1 x2 x3 x4"));
  if (shift == 1) { ASSERT_TRUE(sitesop("x1+1/2 x2 x3 x4+1/2")); }
  if (shift == 2) { ASSERT_TRUE(sitesop("x1 x2 x3 x4+1/2")); }
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
}

int waveatom(const std::string& name, float x, float s1, float c1, float ps, float pc) {
  const int a = sitesatom(name, x, 0.2f, 0.3f);
  for (int k = 1; k <= 3; ++k) cm4.PosSin(k, 1, a) = cm4.PosCos(k, 1, a) = 0.f;
  cm4.NWave(a, 1) = 1;
  cm4.A0(a) = 0.8f;
  cm4.OccSin(1, a) = s1;
  cm4.OccCos(1, a) = c1;
  cm4.NWave(a, 2) = 1;
  cm4.PosSin(1, 1, a) = ps;
  cm4.PosCos(2, 1, a) = pc;
  return a;
}

}  // namespace

// Hand derivation: the inversion maps x4 to -x4, so an occupation wave S sin + C cos goes to
// -S sin + C cos and a displacement wave u to -u(-x4): S stays, C changes sign. The shift of
// x4 by 1/2 changes the sign of both terms of a first-order wave.
TEST(Identicalatoms, ModulationWavesByHand) {
  struct Case {
    int shift;
    float x, s1, c1, ps, pc;
    bool same;
  } cases[] = {
      {0, 0.1f, 0.05f, 0.03f, 0.01f, 0.02f, true},         // the atom itself
      {0, -0.1f, -0.05f, 0.03f, 0.01f, -0.02f, true},      // inversion image
      {0, -0.1f, -0.05f, 0.0303f, 0.01f, -0.02f, false},   // occupation off by 3e-4
      {0, -0.1f, -0.05f, 0.03f, 0.01f, 0.02f, false},      // displacement not inverted
      {1, 0.6f, -0.05f, -0.03f, -0.01f, -0.02f, true},     // through x4 + 1/2
      {1, 0.1f, -0.05f, -0.03f, -0.01f, -0.02f, false},
      // On the same site the identity decides, although (x, y, z, x4 + 1/2) maps the waves.
      {2, 0.1f, -0.05f, -0.03f, -0.01f, -0.02f, false},
  };
  for (const auto& c : cases) {
    modulated(c.shift);
    waveatom("Fe1", 0.1f, 0.05f, 0.03f, 0.01f, 0.02f);
    waveatom("Fe2", c.x, c.s1, c.c1, c.ps, c.pc);
    // Fe2 at -x needs y and z inverted as well.
    if (c.x < 0) {
      cm4.AtX(2, 2) = -0.2f;
      cm4.AtX(3, 2) = -0.3f;
    }
    sitesdone();
    specat();
    EXPECT_EQ(identicalatoms(2, 1, 0.01f), c.same) << c.x << " " << c.c1 << " " << c.pc;
    EXPECT_EQ(units.ErrFlag, 0);
  }
}

// Two internal dimensions: waves (1, 0) and (1, 1), and an operator exchanging q1 and q2.
// The image of (1, 0) is (0, 1), which is not in the set; Fe2 is the swapped image of Fe1.
TEST(Identicalatoms, WaveSetNotClosedIsAnError) {
  sitesreset(5);
  sitescell(6.f, 6.f, 8.f, 90.f, 90.f, 90.f);
  modul.QVec(1, 1, 1, 1) = 0.3f;
  modul.QVec(2, 2, 1, 1) = 0.3f;
  ASSERT_TRUE(sitesop("x1 x2 x3 x4 x5"));
  ASSERT_TRUE(sitesop("x2 x1 x3 x5 x4"));
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(1, 2, 1) = 1;
  waves.KWave(2, 2, 1) = 1;
  for (const float x : {0.1f, 0.2f}) {
    const int a = sitesatom(x < 0.15f ? "Fe1" : "Fe2", x, 0.3f - x, 0.3f);
    cm4.NWave(a, 1) = 1;
    cm4.A0(a) = 1.f;
    cm4.OccSin(1, a) = 0.05f;
  }
  sitesdone();
  specat();
  EXPECT_TRUE(identicalatoms(1, 1, 0.01f));
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FALSE(identicalatoms(2, 1, 0.01f));
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string out = consolecapturestop();
  EXPECT_NE(out.find("the set of modulation waves isn't closed"), std::string::npos) << out;
  EXPECT_NE(out.find("Select another set and try again"), std::string::npos) << out;
}
