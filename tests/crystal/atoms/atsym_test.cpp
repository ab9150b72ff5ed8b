/*
 * Checks the reading of atom references such as "O2#s2c1t1,0,0": a name, then an operator, a
 * centring and a cell translation. The same small structure serves most tests, and the expected
 * images follow from its two operators and the C centring. atsym and atsymspec give the image of
 * the atom, atomsymcode the symmetry code with its translation, atsymi adds messages on the
 * console, and ctiat accepts either three numbers or a reference. Their error codes differ, so a
 * code has to be read by the function that returned it.
 */
#include <gtest/gtest.h>

#include <string>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "platform/messages/console.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// P2(1)/c-like: operator 2 = (-x, y+1/2, -z+1/2); the inversion implied or not; a C centring.
void structure(int icentro) {
  sitesreset(3);
  sitescell(6.f, 7.f, 8.f, 90.f, 100.f, 90.f);
  // With 1 the inversion is implied and "s-2" is a valid operator; with 2 the same reference is an
  // error.
  symm.ICentro = icentro;
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-x y+1/2 -z+1/2"));
  sitescentring({0.5f, 0.5f, 0.f});
  sitesatom("O1", 0.1f, 0.2f, 0.3f);
  sitesatom("O2", 0.4f, 0.15f, 0.05f);
  sitesatom("Oxygen12", 0.25f, 0.35f, 0.45f);
  sitesdone();
}

// One reference with the results of both readers. atsym gives 2 for an unknown atom and 3 for a
// bad symmetry part, where atomsymcode gives 1 and 2. They also disagree on what is valid: "O1#t1"
// and the overlong "Oxygen12345#s2" pass in atsym but fail in atomsymcode.
struct Case {
  const char* ref;
  int ierr;       // atsym
  int ierrcode;   // atomsymcode
  int atom;
  float x[3];     // atsym's image when ierr is 0
  int isym;
};

}  // namespace

// For "O2#s2c1t1,0,0", operator 2 takes (0.4, 0.15, 0.05) to (-0.4, 0.65, 0.45) and the
// translation makes it (0.6, 0.65, 0.45). The parts may come in another order, and letter case
// doesn't matter.
TEST(Atsym, ReferenceGrammar) {
  structure(2);
  const float o1[3] = {0.1f, 0.2f, 0.3f};
  const float o2[3] = {0.4f, 0.15f, 0.05f};
  const Case cases[] = {
      {"O1", 0, 0, 1, {o1[0], o1[1], o1[2]}, 1},
      {"O1#", 0, 0, 1, {o1[0], o1[1], o1[2]}, 1},
      {"O1#t1", 0, 2, 1, {1.1f, 0.2f, 0.3f}, 1},
      {"O1#s", 3, 2, 1, {}, 0},
      {"O1#s-2", 3, 2, 1, {}, 0},
      {"O1#s2.5", 3, 2, 1, {}, 0},
      {"O1#s3", 3, 2, 1, {}, 0},
      {"O1#s0", 3, 2, 1, {}, 0},
      {"O1#t1/2,0,0", 3, 2, 1, {}, 0},
      {"O1#c3", 3, 2, 1, {}, 0},
      {"O1#c2", 0, 0, 1, {0.6f, 0.7f, 0.3f}, 1},
      {"O2#s2c1t1,0,0", 0, 0, 2, {0.6f, 0.65f, 0.45f}, 2},
      {"o2#S2 t1 0 0", 0, 0, 2, {0.6f, 0.65f, 0.45f}, 2},
      {"O2#t1,0,0s2", 0, 0, 2, {0.6f, 0.65f, 0.45f}, 2},
      {"O2#s2c2", 0, 0, 2, {0.1f, 1.15f, 0.45f}, 2},
      // The translation takes the words 1, 0 and 2, and the operator is also 2.
      {"O1#t1,0s2", 0, 0, 1, {0.9f, 0.7f, 2.2f}, 2},
      {"Oxygen12345#s2", 0, 1, 3, {-0.25f, 0.85f, 0.05f}, 2},
      {"X9#s2", 2, 1, 0, {}, 0},
      {"X9", 2, 1, 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    // No row expects -9, so an ierr that was never set is noticed.
    int ia = 0, isym = 0, ierr = -9;
    float x[3], dx4[3], tz[3];
    atsym(c.ref, ia, x, dx4, tz, isym, ierr);
    EXPECT_EQ(ierr, c.ierr);
    // A bad symmetry part (3) still leaves the number of the atom found; with an unknown atom
    // there is none to compare.
    if (c.ierr != 2) { EXPECT_EQ(ia, c.atom); }
    if (c.ierr == 0) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], c.x[k], 1e-6);
      EXPECT_EQ(isym, c.isym);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(dx4[k], 0.f);
    }
    int icenter = 0, ishift[3];
    float t[6];
    atomsymcode(c.ref, ia, isym, icenter, t, ishift, ierr);
    EXPECT_EQ(ierr, c.ierrcode);
  }
  (void)o2;
}

TEST(Atsym, InvertedOperatorNeedsImpliedInversion) {
  structure(1);
  int ia = 0, isym = 0, ierr = 0;
  float x[3], dx4[3], tz[3];
  atsym("O1#s-2", ia, x, dx4, tz, isym, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(isym, -2);
  // -R2 x + s2 with R2 = diag(-1, 1, -1): (x, -y, z) + (0, 1/2, 1/2).
  EXPECT_NEAR(x[0], 0.1f, 1e-6);
  // The operator's own translation is not inverted: y is -0.2 + 1/2 = 0.3, while inverting the
  // whole image would give -0.7.
  EXPECT_NEAR(x[1], 0.3f, 1e-6);
  EXPECT_NEAR(x[2], 0.8f, 1e-6);
  atsym("O1#s-3", ia, x, dx4, tz, isym, ierr);
  EXPECT_EQ(ierr, 3);
}

TEST(Atsym, CentringAndShiftOfAtsymspecAndAtomsymcode) {
  structure(2);
  int ia = 0, isym = 0, icenter = 0, ierr = 0, ishift[3];
  float x[3], dx4[3], tz[3], t[6];
  atsymspec("O2#c2s2t-1,2,0", ia, x, dx4, tz, isym, icenter, ishift, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(icenter, 2);
  EXPECT_EQ(ishift[0], -1);
  EXPECT_EQ(ishift[1], 2);
  EXPECT_EQ(ishift[2], 0);
  // x is -0.4 + 1/2 - 1 and y is 0.15 + 1/2 + 1/2 + 2. The centring is part of the image, but
  // ishift holds just the whole cells.
  EXPECT_NEAR(x[0], -0.9f, 1e-6);
  EXPECT_NEAR(x[1], 3.15f, 1e-6);
  EXPECT_NEAR(x[2], 0.45f, 1e-6);
  atsymspec("O1#", ia, x, dx4, tz, isym, icenter, ishift, ierr);
  EXPECT_EQ(icenter, 1);
  EXPECT_EQ(ishift[0], 0);
  // Here t is the translation alone, without the atom's coordinates.
  atomsymcode("O2#c2s2t-1,2,0", ia, isym, icenter, t, ishift, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(isym, 2);
  EXPECT_EQ(icenter, 2);
  // s2 + v2 + (-1, 2, 0)
  EXPECT_FLOAT_EQ(t[0], -0.5f);
  EXPECT_FLOAT_EQ(t[1], 3.f);
  EXPECT_FLOAT_EQ(t[2], 0.5f);
}

// (3+1) dimensions: dx4 = -T4 and tz = q . T - T4 for the image's modulation.
TEST(Atsym, InternalShiftsOfTheImage) {
  sitesreset(4);
  sitescell(6.f, 7.f, 8.f, 90.f, 90.f, 90.f);
  modul.QVec(1, 1, 1, 1) = 0.2f;
  modul.QVec(2, 1, 1, 1) = 0.3f;
  modul.QVec(3, 1, 1, 1) = 0.31f;
  ASSERT_TRUE(sitesop("x1 x2 x3 x4"));
  ASSERT_TRUE(sitesop("-x1 x2+1/2 -x3 -x4+1/4"));
  sitesatom("Fe1", 0.1f, 0.2f, 0.3f);
  sitesdone();
  int ia = 0, isym = 0, ierr = 0;
  float x[3], dx4[3], tz[3];
  atsym("Fe1#s2t1,0,0", ia, x, dx4, tz, isym, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(dx4[0], -0.25f, 1e-6);
  // T is (1, 1/2, 0), the cell shift plus that of the operator, and T4 is 1/4: 0.2 + 0.15 - 0.25 =
  // 0.1.
  EXPECT_NEAR(tz[0], 0.2f * 1.f + 0.3f * 0.5f - 0.25f, 1e-6);
  EXPECT_NEAR(x[0], 0.9f, 1e-6);
  atsym("Fe1#t0,0,2", ia, x, dx4, tz, isym, ierr);
  // A pure cell shift has no T4, which leaves q . T = 2 * 0.31.
  EXPECT_NEAR(tz[0], 0.62f, 1e-6);
  EXPECT_EQ(dx4[0], 0.f);
}

// atsymi returns true when the reference is wrong and has been reported.
TEST(Atsym, MessagesOfAtsymi) {
  structure(2);
  molecp.NMolecLen = 1;  // the current phase has molecules; the list holds only its atoms
  cm4.NAtIndLen = cm4.NAtAll;
  int ia = 5, isym = 0, ierr = 0;
  float x[3], dx4[3], tz[3];
  EXPECT_TRUE(atsymi("X9#s2", ia, x, dx4, tz, isym, ierr));
  EXPECT_EQ(ia, 0);
  std::string out = consolecapturestop();
  EXPECT_NE(out.find("Atom \"X9\" doesn't exist in atomic part"), std::string::npos) << out;
  EXPECT_NE(out.find("try again"), std::string::npos) << out;

  // consolecapturestop ended the capture, so it is started again before the next call.
  consolecapturestart();
  molecp.NMolecLen = 0;
  EXPECT_TRUE(atsymi("X9", ia, x, dx4, tz, isym, ierr));
  out = consolecapturestop();
  EXPECT_NE(out.find("Atom \"X9\" doesn't exist"), std::string::npos) << out;
  EXPECT_EQ(out.find("in atomic part"), std::string::npos) << out;

  consolecapturestart();
  EXPECT_TRUE(atsymi("O1#s7", ia, x, dx4, tz, isym, ierr));
  out = consolecapturestop();
  EXPECT_NE(out.find("The symmetry part isn't correct, try again"), std::string::npos) << out;

  consolecapturestart();
  EXPECT_FALSE(atsymi("O1#s2", ia, x, dx4, tz, isym, ierr));
  EXPECT_EQ(consolecapturestop(), "");
  // The three messages above did not raise the error flag either.
  EXPECT_EQ(units.ErrFlag, 0);
}

// ierr is 0 for three numbers, -1 for a valid reference and 1 for neither. A reference is
// rewritten in the caller's text without blanks and with a capital first letter, even if the atom
// is unknown: "zz9" becomes "Zz9".
TEST(Ctiat, NumbersOrAReference) {
  structure(2);
  struct Case {
    const char* text;
    int ierr;
    const char* after;
    float x[3];
  } cases[] = {
      {"1/2 0 0.25", 0, "1/2 0 0.25", {0.5f, 0.f, 0.25f}},
      {"-0.1 +1/3 2", 0, "-0.1 +1/3 2", {-0.1f, 1.f / 3.f, 2.f}},
      {"o1#s2", -1, "O1#s2", {-0.1f, 0.7f, 0.2f}},
      {"o 1 # s2 ", -1, "O1#s2", {-0.1f, 0.7f, 0.2f}},
      {"1 2 x", 1, "1 2 x", {7.f, 7.f, 7.f}},
      {"zz9", 1, "Zz9", {7.f, 7.f, 7.f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The sevens show that a failed call leaves x as it was.
    float x[3] = {7.f, 7.f, 7.f};
    int ierr = -9;
    ctiat(text, x, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(" ") + 1), c.after);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], c.x[k], 1e-6);
  }
}
