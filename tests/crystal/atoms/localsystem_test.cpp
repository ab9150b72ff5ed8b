// Points as text, local systems of molecules and the move of a molecule's reference point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "crystal/atoms/setmol.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// Sets up three sites in a triclinic cell, where the crystal axes are not orthogonal, so that a
// mix-up of fractional and Cartesian vectors would show.
void twoatoms(int ndim = 3) {
  sitesreset(ndim);
  sitescell(7.1f, 8.3f, 9.2f, 81.f, 97.f, 104.f);
  sitesop(ndim == 3 ? "x y z" : "x1 x2 x3 x4");
  sitesatom("C1", 0.1f, 0.2f, 0.3f);
  sitesatom("C2", 0.3f, 0.2f, 0.1f);
  sitesatom("N3", 0.1f, 0.5f, 0.3f);
  sitesdone();
}

}  // namespace

TEST(Crlgetxfromatstring, NumbersAtomsMidpointsDifferencesAndErrors) {
  twoatoms();
  struct Case {
    const char* text;
    int ierr;
    float x[3];
    const char* normal;
    const char* err;
  };
  // ierr tells the kinds of text apart: -1 for three numbers, 0 for an atom or a midpoint, -2 for
  // a difference, which is a direction and not a point, and 1 for an error. For x, "C1 ^ C2" gives
  // (0.1 + 0.3) / 2 = 0.2 and "C1 - C2" gives 0.1 - 0.3 = -0.2.
  const Case cases[] = {
      {"0.1 0.2 0.3", -1, {0.1f, 0.2f, 0.3f}, "0.1 0.2 0.3", ""},
      {"0.1 0.2", 1, {}, "", "\"0.1 0.2\" does not contain the requested number of items"},
      {"0.1 a 0.3", 1, {}, "", "\"0.1 a 0.3\" contains a non-numerical character"},
      {"c1", 0, {0.1f, 0.2f, 0.3f}, "C1", ""},
      {"c1 ^ c2", 0, {0.2f, 0.2f, 0.2f}, "C1 ^ C2", ""},
      {"C1 - C2", -2, {-0.2f, 0.f, 0.2f}, "C1 - C2", ""},
      {"C1 + C2", 1, {}, "", "incorrect separator \"+\" in string \"C1 + C2"},
      {"Xx9", 1, {}, "", "atom \"Xx9\" does not exist"},
      {"C1 ^ Xx9", 1, {}, "", "atom \"Xx9\" in string \"C1 ^ Xx9\" does not exist"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    float x[3] = {};
    std::string err;
    int ierr = 0;
    crlgetxfromatstring(text, 0, x, err, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.text;
    if (c.ierr == 1) {
      EXPECT_EQ(err, c.err) << c.text;
      continue;
    }
    // The call rewrites text with the stored spelling of the atom names, so c1 ^ c2 comes back as
    // C1 ^ C2.
    EXPECT_EQ(text.substr(0, idel(text)), c.normal);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], c.x[i], 1e-6) << c.text;
  }
}

TEST(Crlmaketrmattolocal, AxesOrderHandednessAndSingularDefinitions) {
  twoatoms();
  // The origin is the position of C1, so C1 named as an axis point gives a zero vector; one of the
  // singular cases below relies on this.
  const float origin[3] = {0.1f, 0.2f, 0.3f};
  auto make = [&](const std::string& axes, const std::string& p1, const std::string& p2,
                  const std::string& sign, float* to, float* from) {
    std::string texts[2] = {p1, p2};
    int ierr = 0;
    crlmaketrmattolocal(origin, "Mol", axes, texts, sign, to, from, 0, ierr);
    return ierr;
  };
  const float* o = &metrics.OrthoMat(1, 1, 1, 1);
  for (const std::string axes : {"zx", "yx", "xy", "  "}) {
    for (const std::string sign : {"", "-"}) {
      float to[9], from[9], det = 0.f, inv[9];
      ASSERT_EQ(make(axes, "C2", "N3", sign, to, from), 0) << axes;
      // ToLocal O^-1 is orthonormal: its determinant gives the handedness.
      float oi[9], m[9];
      matinv(o, oi, det, 3);
      multm(to, oi, m, 3, 3, 3);
      // Only det is wanted here; it replaces the determinant of OrthoMat left by the first matinv
      // call.
      matinv(m, inv, det, 3);
      EXPECT_NEAR(det, sign == "-" ? -1.f : 1.f, 1e-4) << axes << sign;
      float p[9];
      multm(to, from, p, 3, 3, 3);
      // i % 4 == 0 picks elements 0, 4 and 8, the diagonal in either storage order.
      for (int i = 0; i < 9; ++i) EXPECT_NEAR(p[i], i % 4 == 0 ? 1.f : 0.f, 1e-5);
      // The first named axis points along C2 - origin.
      const int a1 = axes == "  " ? 0 : axes[0] - 'x';
      float d[3] = {0.2f, 0.f, -0.2f}, l[3];
      multm(to, d, l, 3, 3, 1);
      const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
      // A ratio of 1 or -1 means that the whole length lies in component a1, so this also checks
      // that the other two components vanish.
      EXPECT_NEAR(l[a1] / len, sign == "-" ? -1.f : 1.f, 1e-5) << axes << sign;
    }
  }
  float to[9], from[9];
  struct Bad { const char* axes; const char* p1; const char* p2; const char* line2; };
  // Two ways to be singular: C1 - C2 = (-0.2, 0, 0.2) is antiparallel to C2 - origin = (0.2, 0,
  // -0.2), so the two span no plane, and C1 coincides with the origin, so the first axis has no
  // length. The other two rows fail on the axis letters.
  const Bad bad[] = {
      {"xy", "C2", "C1 - C2", "singular definintion"},
      {"xy", "C1", "N3", "singular definintion"},
      {"xq", "C2", "N3", "incorrect axis symbol \"q\""},
      {"yy", "C2", "N3", "double occurence of axis symbol \"yy\""},
  };
  for (const auto& b : bad) {
    consolecapturestart();
    consolesetinput("\n");
    EXPECT_EQ(make(b.axes, b.p1, b.p2, "", to, from), 1) << b.axes;
    const std::string out = consolecapturestop();
    EXPECT_NE(out.find("in the definition of local coordinate system for \"Mol\""), std::string::npos) << out;
    EXPECT_NE(out.find(b.line2), std::string::npos) << out;
  }
}

namespace {

// A modulated molecule of three model atoms in one position, with TLS, translation, rotation,
// TLS and occupation waves of the position and a positional wave of a model atom.
void modulatedmolecule() {
  sitesreset(4);
  sitescell(7.1f, 8.3f, 9.2f, 81.f, 97.f, 104.f);
  sitesop("x1 x2 x3 x4");
  modul.QVec(1, 1, 1, 1) = 0.31f;
  modul.QVec(2, 1, 1, 1) = 0.12f;
  modul.QVec(3, 1, 1, 1) = 0.23f;
  // Wave k is the k-th harmonic of the modulation vector. fingerprint depends on this, since it
  // evaluates wave k with the sine and cosine of 2 pi k x4.
  for (int k = 1; k <= MaxWave; ++k) waves.KWave(1, k, 1) = k;
  const float xs[3][3] = {{0.11f, 0.22f, 0.33f}, {0.25f, 0.18f, 0.41f}, {0.05f, 0.37f, 0.29f}};
  for (int k = 0; k < 3; ++k) {
    const int a = 501 + k;
    cm4.Atom(a) = "C" + std::to_string(k + 1) + std::string(6, ' ');
    for (int l = 1; l <= 3; ++l) cm4.AtX(l, a) = xs[k][l - 1];
    cm4.AtType(a) = 1;
    cm4.AtPhase(a) = cm4.AtPart(a) = 1;
    cm4.Ai(a) = 1.f;
    cm4.AdpType(a) = 0;
  }
  cm4.NWave(502, 2) = 1;
  const float pw[6] = {0.01f, -0.02f, 0.015f, 0.005f, 0.01f, -0.01f};
  for (int l = 1; l <= 3; ++l) {
    cm4.PosSin(l, 1, 502) = pw[l - 1];
    cm4.PosCos(l, 1, 502) = pw[l + 2];
  }
  cm4.NAtMol = 3;
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.NMolAt(1) = 3;
  molecp.NMolPos(1) = 1;
  molecp.MolPhase(1) = molecp.MolPart(1) = 1;
  molecp.MolTls(1) = 1;
  molecp.MolName(1) = "Mol     ";
  // Away from the three atoms and from their mean, about (0.137, 0.257, 0.343), so that choosing
  // an atom or the mean really moves the point.
  const float c[3] = {0.15f, 0.27f, 0.28f};
  for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, 1) = c[l - 1];
  molecp.PosAi(1) = 1.f;
  molecp.PosSign(1) = 1;
  // With a rotation other than the identity, the place of a generated atom depends on the
  // reference point, so a move of the point has to be balanced in the translation.
  const float ang[3] = {23.f, -47.f, 112.f}, tr[3] = {0.31f, -0.12f, 0.05f};
  for (int l = 1; l <= 3; ++l) {
    molecp.PosAngles(l, 1) = ang[l - 1];
    molecp.PosTrans(l, 1) = tr[l - 1];
  }
  // T, L and S refer to the reference point too: when it moves, L feeds into S and T, and S into
  // T. Nonzero values in the constant part and in the waves make a missing term visible.
  const float T[6] = {6e-4f, 4e-4f, 1e-4f, 1e-4f, 1.4e-4f, -4e-5f};
  const float L[6] = {2e-5f, 6e-5f, 2e-4f, 2e-5f, 3e-5f, -6e-6f};
  const float S[9] = {-1e-5f, -3e-5f, 4e-6f, -2e-5f, 2e-5f, -1e-5f, 1e-4f, -1e-4f, 2e-5f};
  for (int i = 1; i <= 6; ++i) {
    molecp.PosT(i, 1) = T[i - 1];
    molecp.PosL(i, 1) = L[i - 1];
    molecp.PosTwSin(i, 1, 1) = 0.5f * T[i - 1];
    molecp.PosTwCos(i, 1, 1) = -0.3f * T[i - 1];
    molecp.PosLwSin(i, 1, 1) = 0.4f * L[i - 1];
    molecp.PosLwCos(i, 1, 1) = 0.7f * L[i - 1];
  }
  for (int i = 1; i <= 9; ++i) {
    molecp.PosS(i, 1) = S[i - 1];
    molecp.PosSwSin(i, 1, 1) = 0.6f * S[i - 1];
    molecp.PosSwCos(i, 1, 1) = -0.2f * S[i - 1];
  }
  molecp.PosNOcc(1) = 1;
  molecp.PosA0(1) = 1.f;
  molecp.PosOccSin(1, 1) = 0.1f;
  molecp.PosOccCos(1, 1) = -0.05f;
  molecp.PosNPos(1) = 2;
  molecp.PosNTls(1) = 1;
  // A rotation wave shifts an atom in proportion to its distance from the reference point, so a
  // move turns part of it into a translation wave. The cosine terms take the numbers in reverse
  // and the second harmonic halves them: PosTransCos(1, 2, 1) = -(-0.01) / 2 = 0.005.
  const float ts[3] = {0.01f, 0.02f, -0.01f}, rs[3] = {0.02f, -0.01f, 0.015f};
  for (int k = 1; k <= 2; ++k)
    for (int l = 1; l <= 3; ++l) {
      molecp.PosTransSin(l, k, 1) = ts[l - 1] / k;
      molecp.PosTransCos(l, k, 1) = -ts[3 - l] / k;
      molecp.PosRotSin(l, k, 1) = rs[l - 1] / k;
      molecp.PosRotCos(l, k, 1) = rs[3 - l] / k;
    }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      molecd.PosFrameIn(i, j, 1) = metrics.OrthoMat(i, j, 1, 1);
      molecd.PosFrameOut(i, j, 1) = metrics.OrthoMatInv(i, j, 1, 1);
    }
  sitesdone();
}

// Every generated atom's position, beta and modulation functions at a few t.
std::vector<double> fingerprint() {
  // The functions are sampled instead of comparing coefficients, since the phase AtX4 may change
  // together with the coefficients while the modulation stays the same. Each atom adds 3 + 6 + 4 *
  // (1 + 3 + 6) = 49 values.
  std::vector<double> f;
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    for (int l = 1; l <= 3; ++l) f.push_back(cm4.AtX(l, a));
    for (int l = 1; l <= 6; ++l) f.push_back(cm4.Beta(l, a));
    for (const double t : {0., 0.13, 0.41, 0.77}) {
      const double x4 = cm4.AtX4(1, a) + t;
      double o = cm4.A0(a);
      for (int k = 1; k <= cm4.NWave(a, 1); ++k)
        o += cm4.OccSin(k, a) * std::sin(2 * kPi * k * x4) + cm4.OccCos(k, a) * std::cos(2 * kPi * k * x4);
      f.push_back(o);
      for (int l = 1; l <= 3; ++l) {
        double u = 0.;
        for (int k = 1; k <= cm4.NWave(a, 2); ++k)
          u += cm4.PosSin(l, k, a) * std::sin(2 * kPi * k * x4) + cm4.PosCos(l, k, a) * std::cos(2 * kPi * k * x4);
        f.push_back(u);
      }
      for (int l = 1; l <= 6; ++l) {
        double u = 0.;
        for (int k = 1; k <= cm4.NWave(a, 3); ++k)
          u += cm4.AdpSin(l, k, a) * std::sin(2 * kPi * k * x4) + cm4.AdpCos(l, k, a) * std::cos(2 * kPi * k * x4);
        f.push_back(u * 1000.);  // beta waves are small: compared on a finer scale
      }
    }
  }
  return f;
}

}  // namespace

TEST(Crldefmolrefpoint, NoGeneratedAtomMoves) {
  struct Case { int reftype; const char* text; int ierr; };
  const Case cases[] = {{0, "0.2 0.25 0.3", -1}, {0, "c3", 0}, {2, "", -1}, {1, "", -1}};
  for (const auto& c : cases) {
    // Built anew for each case, because the call under test changes the molecule.
    modulatedmolecule();
    atomy.AtWeight(1, 1) = 12.f;
    setmol(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    const std::vector<double> before = fingerprint();
    molecp.MolRefType(1) = c.reftype;
    // 5 is none of the expected codes, so an ierr left unwritten fails the test.
    int ierr = 5;
    crldefmolrefpoint(1, c.text, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.text;
    // Regenerates the atoms from the changed parameters; without it the second fingerprint could
    // read the atoms of the first setmol.
    setmol(1, 0);
    const std::vector<double> after = fingerprint();
    // Has to stop the test on failure: the loop below indexes both lists by the length of before.
    ASSERT_EQ(after.size(), before.size());
    double worst = 0.;
    for (std::size_t i = 0; i < before.size(); ++i) worst = std::max(worst, std::fabs(after[i] - before[i]));
    // Because of the factor 1000 in fingerprint, this limit means 1e-7 for the beta waves.
    EXPECT_LT(worst, 1e-4) << c.text;
    if (c.ierr == 0) {
      EXPECT_EQ(molecp.MolRefAtom(1), "C3      ");
      for (int l = 1; l <= 3; ++l) EXPECT_FLOAT_EQ(molecp.MolRefPoint(l, 1), cm4.AtX(l, 503));
    } else if (c.reftype == 2) {
      for (int l = 1; l <= 3; ++l)
        EXPECT_NEAR(molecp.MolRefPoint(l, 1), (cm4.AtX(l, 501) + cm4.AtX(l, 502) + cm4.AtX(l, 503)) / 3.f, 1e-6);
    }
  }
  modulatedmolecule();
  consolesetinput("\n");
  int ierr = 0;
  crldefmolrefpoint(1, "Zz1", ierr);
  const std::string out = consolecapturestop();
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(out.find("in reference point of the molecule \"Mol\""), std::string::npos) << out;
  EXPECT_NE(out.find("atom \"Zz1\" does not exist"), std::string::npos) << out;
  // A failed text leaves the old reference point in place.
  EXPECT_FLOAT_EQ(molecp.MolRefPoint(1, 1), 0.15f);
}
