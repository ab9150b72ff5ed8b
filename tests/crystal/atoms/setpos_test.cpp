// Molecular positions: rotation matrices, generated atoms, local systems and reference points,
// against tools/ref/molecules_rigid.py (gemmi metric and distances, numpy rigid-body TLS).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/setpos.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// Reference numbers for one rigid molecule, read by rigidref() or filled by hand where a test
// needs just a cell and atoms. Fields left out stay zero, so a hand-made record has zero TLS
// tensors and its reference point at the origin.
struct RigidRef {
  float cell[6] = {};
  float ref[3] = {};
  std::vector<std::vector<float>> atoms;
  float orth[9] = {}, metric[9] = {};
  std::vector<std::vector<double>> dist;  // i, j, d
  float T[6] = {}, L[6] = {}, S[9] = {};
  struct Case {
    // axial goes to MolAxialAngles and selects the axes the angles turn about; sign is 1 for a
    // proper position and -1 for an improper one. Angles are in degrees.
    int axial, sign;
    float ang[3], tr[3];
    std::vector<std::vector<double>> gen;  // x y z and six Cartesian U
  };
  std::vector<Case> cases;
};

// The file is parsed once, on the first call, and later callers share the same constant record.
// The first word of a line picks the field to fill, and lines with other words are skipped. If the
// file can't be opened the record stays empty, which the check for six cases in the first test
// reports.
const RigidRef& rigidref() {
  static RigidRef r = [] {
    RigidRef r;
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/molecules_rigid.txt");
    std::string line;
    auto readf = [](std::istringstream& s, float* v, int n) { for (int i = 0; i < n; ++i) s >> v[i]; };
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string w;
      s >> w;
      if (w == "cell") readf(s, r.cell, 6);
      else if (w == "ref") readf(s, r.ref, 3);
      else if (w == "atom") { std::vector<float> a(3); readf(s, a.data(), 3); r.atoms.push_back(a); }
      else if (w == "orth") readf(s, r.orth, 9);
      else if (w == "metric") readf(s, r.metric, 9);
      else if (w == "dist") { std::vector<double> d(3); s >> d[0] >> d[1] >> d[2]; r.dist.push_back(d); }
      else if (w == "T") readf(s, r.T, 6);
      else if (w == "L") readf(s, r.L, 6);
      else if (w == "S") readf(s, r.S, 9);
      else if (w == "case") {
        RigidRef::Case c;
        s >> c.axial >> c.sign;
        readf(s, c.ang, 3);
        readf(s, c.tr, 3);
        r.cases.push_back(c);
      } else if (w == "gen") {
        std::vector<double> g(9);
        for (double& x : g) s >> x;
        // A gen line belongs to the case line read last, so a case must come first: back() on an
        // empty vector is undefined. The gen lines must also follow the order of the atoms,
        // because gen[k] is compared with slot k + 1.
        r.cases.back().gen.push_back(g);
      }
    }
    return r;
  }();
  return r;
}

// One molecule of the reference's model atoms (slots 501..) with one position, after nind
// independent atoms; the model atoms take their displacement from the TLS tensors.
void onemolecule(const RigidRef& r, int nind = 0, int npos = 1) {
  // The reset comes first because the blocks are global and still hold the previous test's
  // structure. Independent atoms then take the slots from 1, so the generated ones are expected
  // from nind + 1 on.
  sitesreset(3);
  sitescell(r.cell[0], r.cell[1], r.cell[2], r.cell[3], r.cell[4], r.cell[5]);
  sitesop("x y z");
  for (int i = 1; i <= nind; ++i) sitesatom("Ind" + std::to_string(i), 0.01f * i, 0.f, 0.f);
  const int n = static_cast<int>(r.atoms.size());
  for (int k = 0; k < n; ++k) {
    const int a = 501 + k;
    // Six blanks after a two-character name fill the eight characters of the name field.
    cm4.Atom(a) = "C" + std::to_string(k + 1) + std::string(6, ' ');
    for (int l = 1; l <= 3; ++l) cm4.AtX(l, a) = r.atoms[k][l - 1];
    cm4.AtType(a) = 1;
    cm4.AtPhase(a) = 1;
    cm4.AtPart(a) = 1;
    cm4.Ai(a) = 1.f;
    // Type 0 leaves the displacement to the position's TLS tensors, and the generated atoms are
    // then expected with type 2. Tests that want a displacement of the atom's own set the type to
    // 1 after this call.
    cm4.AdpType(a) = 0;
  }
  cm4.NAtMol = n;
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.NMolAt(1) = n;
  molecp.NMolPos(1) = npos;
  molecp.MolPhase(1) = molecp.MolPart(1) = 1;
  molecp.MolTls(1) = 1;
  for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, 1) = r.ref[l - 1];
  for (int p = 1; p <= npos; ++p) {
    molecp.PosAi(p) = 1.f;
    molecp.PosSign(p) = 1;
    for (int i = 1; i <= 6; ++i) {
      molecp.PosT(i, p) = r.T[i - 1];
      molecp.PosL(i, p) = r.L[i - 1];
    }
    for (int i = 1; i <= 9; ++i) molecp.PosS(i, p) = r.S[i - 1];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        // The position's frames are the cell's orthogonalisation matrix and its inverse, so the
        // angles act in Cartesian axes while coordinates go in and come out fractional.
        molecd.PosFrameIn(i, j, p) = metrics.OrthoMat(i, j, 1, 1);
        molecd.PosFrameOut(i, j, p) = metrics.OrthoMatInv(i, j, 1, 1);
      }
  }
  sitesdone();
}

// Stores the angles, translation and sign of position J but computes nothing: the matrices follow
// at the next setmol() or setpos(). The angle convention is written both to the current value and
// to that of phase 1, so the two agree.
void setcase(const RigidRef::Case& c, int J = 1) {
  molecp.MolAxialAngles = c.axial;
  molecp.MolAxialAnglesPhase(1) = c.axial;
  molecp.PosSign(J) = c.sign;
  for (int l = 1; l <= 3; ++l) {
    molecp.PosAngles(l, J) = c.ang[l - 1];
    molecp.PosTrans(l, J) = c.tr[l - 1];
  }
}

// Length of x - y as sqrt(d^T G d) with the reference's metric G, so that an error in the
// program's own metric can't cancel out. The subtraction is done in double to add no further
// rounding.
double gemmidistance(const RigidRef& r, const float* x, const float* y) {
  double d[3], s = 0.;
  for (int i = 0; i < 3; ++i) d[i] = double(x[i]) - y[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += d[i] * r.metric[j * 3 + i] * d[j];
  return std::sqrt(s);
}

// Cartesian U = O beta O^T from the six fractional components.
void cartesian(const float* o, const float* b, double* u) {
  // The six components come in the order 11, 22, 33, 12, 13, 23, and idx below returns the result
  // in the same order.
  const double m[3][3] = {{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}};
  double w[3][3] = {};
  // o is stored by columns, so o[k * 3 + i] is row i, column k, and the second factor is the
  // transposed matrix.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) w[i][j] += o[k * 3 + i] * m[k][l] * o[l * 3 + j];
  const int idx[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 6; ++k) u[k] = w[idx[k][0]][idx[k][1]];
}

// Triple product of the edges from a to b, c and d. Its sign tells the handedness of the four
// atoms. Fractional coordinates are enough, since the products compared with each other belong to
// the same cell.
float triple(const float* a, const float* b, const float* c, const float* d) {
  float u[3], v[3], w[3], x[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = b[i] - a[i];
    v[i] = c[i] - a[i];
    w[i] = d[i] - a[i];
  }
  vecmul(u, v, x);
  return scalmul(x, w);
}

}  // namespace

// Every case is checked in independent ways: coordinates and Cartesian displacements against the
// reference, distances between the generated atoms, handedness, and the determinant of the
// rotation matrix.
TEST(Setpos, GeneratedAtomsKeepDistancesAndCarryTheRigidBodyDisplacement) {
  const RigidRef& r = rigidref();
  ASSERT_EQ(r.cases.size(), 6u);
  onemolecule(r);
  // The model atoms in slots 501 to 504 serve as the standard of handedness for the cases that
  // follow.
  const float modeltriple = triple(&cm4.AtX(1, 501), &cm4.AtX(1, 502), &cm4.AtX(1, 503), &cm4.AtX(1, 504));
  for (const auto& c : r.cases) {
    setcase(c);
    setmol(1, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    ASSERT_EQ(cm4.NAtAll, 4);
    for (int k = 0; k < 4; ++k) {
      for (int l = 1; l <= 3; ++l) EXPECT_NEAR(cm4.AtX(l, k + 1), c.gen[k][l - 1], 1e-4) << c.ang[0];
      double u[6];
      cartesian(r.orth, &cm4.Beta(1, k + 1), u);
      EXPECT_EQ(cm4.AdpType(k + 1), 2);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(u[i], c.gen[k][3 + i], 1e-5) << "atom " << k + 1 << " comp " << i;
    }
    // The file's atom numbers count from 1 and serve directly as slots here, because without
    // independent atoms the generated ones start at slot 1.
    for (const auto& d : r.dist)
      EXPECT_NEAR(gemmidistance(r, &cm4.AtX(1, int(d[0])), &cm4.AtX(1, int(d[1]))), d[2], 1e-4);
    const float t = triple(&cm4.AtX(1, 1), &cm4.AtX(1, 2), &cm4.AtX(1, 3), &cm4.AtX(1, 4));
    // With sign -1 the two triple products must differ in sign, so the product of the three
    // factors is positive for proper and improper positions alike.
    EXPECT_GT(t * modeltriple * c.sign, 0.f) << "improper positions flip the handedness";
    float inv[9], det = 0.f;
    matinv(&molecd.RotMol(1, 1, 1), inv, det, 3);
    // Changing from Cartesian to fractional axes leaves a determinant as it is, so it must be 1 or
    // -1 even in an oblique cell.
    EXPECT_NEAR(det, float(c.sign), 1e-4);
  }
}

TEST(Setpos, AngleDerivativesMatchCentralDifferences) {
  const RigidRef& r = rigidref();
  onemolecule(r);
  // Single-precision matrices: a step of 0.01 degree keeps the rounding of the difference
  // well below the 1e-3 asked of the derivatives.
  const float h = 0.01f;
  for (const auto& c : r.cases) {
    setcase(c);
    setpos(1, 1, 1, 501, 504, 1);
    // These point into the live block, which each setpos() call refills. The values are therefore
    // copied to an and aa before the angle is moved.
    const float* drot[3] = {&molecd.DRotPhi(1, 1, 1), &molecd.DRotChi(1, 1, 1), &molecd.DRotPsi(1, 1, 1)};
    const float* dadp[3] = {&molecd.DAdpRotPhi(1, 1, 1), &molecd.DAdpRotChi(1, 1, 1), &molecd.DAdpRotPsi(1, 1, 1)};
    std::vector<float> d0(9), a0(36);
    for (int m = 0; m < 3; ++m) {
      std::vector<float> an(drot[m], drot[m] + 9), aa(dadp[m], dadp[m] + 36), rp(9), rm(9), ap(36), am(36);
      const float keep = molecp.PosAngles(m + 1, 1);
      molecp.PosAngles(m + 1, 1) = keep + h;
      setpos(1, 1, 1, 501, 504, 1);
      std::copy(&molecd.RotMol(1, 1, 1), &molecd.RotMol(1, 1, 1) + 9, rp.begin());
      std::copy(&molecd.AdpRot(1, 1, 1), &molecd.AdpRot(1, 1, 1) + 36, ap.begin());
      molecp.PosAngles(m + 1, 1) = keep - h;
      setpos(1, 1, 1, 501, 504, 1);
      std::copy(&molecd.RotMol(1, 1, 1), &molecd.RotMol(1, 1, 1) + 9, rm.begin());
      std::copy(&molecd.AdpRot(1, 1, 1), &molecd.AdpRot(1, 1, 1) + 36, am.begin());
      molecp.PosAngles(m + 1, 1) = keep;
      double num = 0., den = 0.;
      for (int i = 0; i < 9; ++i) {
        // Both h and the angles are in degrees, so the derivatives tested are per degree.
        const double fd = (double(rp[i]) - rm[i]) / (2. * h);
        num += (fd - an[i]) * (fd - an[i]);
        den += double(an[i]) * an[i];
      }
      // The error is relative: the root of the summed squared differences over that of the
      // derivative itself, so no single small element decides.
      EXPECT_LT(std::sqrt(num / den), 1e-3) << "angle " << m + 1;
      num = den = 0.;
      for (int i = 0; i < 36; ++i) {
        const double fd = (double(ap[i]) - am[i]) / (2. * h);
        num += (fd - aa[i]) * (fd - aa[i]);
        den += double(aa[i]) * aa[i];
      }
      EXPECT_LT(std::sqrt(num / den), 1e-3) << "AdpRot, angle " << m + 1;
      // Recomputes at the restored angles; otherwise the next angle would take its analytic
      // derivatives from the point displaced by -h.
      setpos(1, 1, 1, 501, 504, 1);
    }
  }
}

// Right angles must give exact zeros and ones, hence EXPECT_EQ: a cosine of 90 degrees left at
// about -4e-8 would fail. The rows turn x to y with the first angle, turn y to z with the third
// angle in the axial convention, and invert through the origin.
TEST(Setpos, RightAnglesInACubicCellAreExact) {
  RigidRef cubic;
  cubic.cell[0] = cubic.cell[1] = cubic.cell[2] = 5.f;
  cubic.cell[3] = cubic.cell[4] = cubic.cell[5] = 90.f;
  cubic.atoms = {{0.f, 0.f, 0.f}};
  onemolecule(cubic);
  struct Row { int axial, sign; float ang[3]; float v[3], expect[3]; };
  const Row rows[] = {
      {0, 1, {90.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
      {1, 1, {0.f, 0.f, 90.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}},
      {0, -1, {0.f, 0.f, 0.f}, {1.f, 2.f, 3.f}, {-1.f, -2.f, -3.f}},
  };
  for (const auto& row : rows) {
    molecp.MolAxialAngles = row.axial;
    molecp.PosSign(1) = row.sign;
    for (int l = 1; l <= 3; ++l) molecp.PosAngles(l, 1) = row.ang[l - 1];
    crlsetrotmat(1);
    float w[3];
    multm(&molecd.RotMol(1, 1, 1), row.v, w, 3, 3, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i], row.expect[i]);
  }
  // The last row leaves the sign at -1, so the position is set back to the identity before the
  // derivatives are checked.
  molecp.MolAxialAngles = 0;
  molecp.PosSign(1) = 1;
  for (int l = 1; l <= 3; ++l) molecp.PosAngles(l, 1) = 0.f;
  setpos(1, 1, 1, 501, 501, 1);
  // At zero angle the derivative of a rotation about z is one degree in radians at row 2, column 1
  // and its negative at row 1, column 2. Stored by columns, these are elements 1 and 3.
  const float expect[9] = {0.f, kToRadF, 0.f, -kToRadF, 0.f, 0.f, 0.f, 0.f, 0.f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR((&molecd.DRotPhi(1, 1, 1))[i], expect[i], 1e-7);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(molecd.AdpRot(i, j, 1), i == j ? 1.f : 0.f);
}

TEST(Setmol, SlotsNamesKeysAndTheAtomLimit) {
  RigidRef three;
  for (int i = 0; i < 6; ++i) three.cell[i] = i < 3 ? 6.f : 90.f;
  three.atoms = {{0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.1f}};
  onemolecule(three, 10, 2);
  for (int k = 501; k <= 503; ++k) {
    cm4.Atom(k) = "X" + std::to_string(k - 500) + std::string(6, ' ');
    cm4.AdpType(k) = 1;
    cm4.Beta(1, k) = 0.02f;
  }
  molecp.PosAi(2) = 0.5f;
  for (int l = 1; l <= 3; ++l) molecp.PosTrans(l, 2) = 0.25f;
  // Equal last keys of the independent and generated atoms mean an empty generated block. The
  // model atoms' 30 keys follow directly and are set to 1, so that after the move they can be told
  // from the new zero keys.
  cm4.KeyIndLast = cm4.KeyGenLast = 27100;
  cm4.KeyGenFirst = cm4.KeyMolAtFirst = 27101;
  cm4.KeyMolAtLast = 27130;
  for (int i = 27101; i <= 27130; ++i) keys.Key(i) = 1;
  for (int k = 501; k <= 503; ++k) cm4.AtParFirst(k) = 27101 + 10 * (k - 501);
  setmol(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtAll, 16);
  const char* names[] = {"X1a", "X2a", "X3a", "X1b", "X2b", "X3b"};
  for (int i = 0; i < 6; ++i) {
    const int a = 11 + i;
    EXPECT_EQ(cm4.Atom(a), std::string(names[i]) + std::string(5, ' '));
    EXPECT_EQ(cm4.AtMolFlag(a), i < 3 ? 1 : 2);
    EXPECT_FLOAT_EQ(cm4.Ai(a), i < 3 ? 1.f : 0.5f);
    EXPECT_EQ(cm4.AdpType(a), 1);
    EXPECT_FLOAT_EQ(cm4.Beta(1, a), 0.02f);
    for (int l = 1; l <= 3; ++l)
      EXPECT_NEAR(cm4.AtX(l, a), cm4.AtX(l, 501 + i % 3) + (i < 3 ? 0.f : 0.25f), 1e-6);
    // Two positions of three atoms with 10 keys each need 60 places: 27101 to 27160. The model
    // records therefore move up by 60, from 27101 to 27161.
    EXPECT_EQ(cm4.AtParFirst(a), 27101 + 10 * i);
    EXPECT_EQ(cm4.AtParCount(a), 10);
  }
  // The model atoms' key records moved behind the 60 generated ones, intact; those are zero.
  EXPECT_EQ(cm4.KeyMolAtFirst, 27161);
  EXPECT_EQ(cm4.KeyMolAtLast, 27190);
  EXPECT_EQ(cm4.AtParFirst(501), 27161);
  for (int i = 27101; i <= 27160; ++i) ASSERT_EQ(keys.Key(i), 0) << i;
  for (int i = 27161; i <= 27190; ++i) ASSERT_EQ(keys.Key(i), 1) << i;

  // 480 independent atoms and 10 model atoms in 3 positions: 510 slots.
  RigidRef ten;
  for (int i = 0; i < 6; ++i) ten.cell[i] = i < 3 ? 6.f : 90.f;
  for (int i = 0; i < 10; ++i) ten.atoms.push_back({0.01f * i, 0.f, 0.f});
  onemolecule(ten, 480, 3);
  // Slot 481 is where the first generated atom would go, so its unchanged name shows that the
  // limit is checked before anything is written.
  const std::string before = cm4.Atom(481);
  consolesetinput("\n");
  setmol(1, 0);
  const std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("the number of all atoms > 510 is larger than the limit = 500"), std::string::npos) << out;
  EXPECT_EQ(cm4.NAtAll, 480);
  EXPECT_EQ(cm4.Atom(481), before);
}

// The amplitudes must turn with the molecule but take no translation. The sine part (0.01, 0.02,
// 0.03) becomes (-0.02, 0.01, 0.03), and the phason passes through unchanged.
TEST(Setmol, TranslationWaveOfThePositionBecomesARotatedPositionalWave) {
  RigidRef one;
  for (int i = 0; i < 6; ++i) one.cell[i] = i < 3 ? 6.f : 90.f;
  one.atoms = {{0.3f, 0.1f, 0.1f}};
  onemolecule(one);
  cm4.AdpType(501) = 1;
  molecp.PosAngles(1, 1) = 90.f;
  molecp.PosNPos(1) = 1;
  molecp.PosPhason(1) = 0.7f;
  const float ts[3] = {0.01f, 0.02f, 0.03f}, tc[3] = {-0.02f, 0.f, 0.01f};
  for (int l = 1; l <= 3; ++l) {
    molecp.PosTransSin(l, 1, 1) = ts[l - 1];
    molecp.PosTransCos(l, 1, 1) = tc[l - 1];
  }
  setmol(1, 0);
  EXPECT_EQ(cm4.NWave(1, 2), 1);
  EXPECT_FLOAT_EQ(cm4.Phason(1), 0.7f);
  // 90 degrees about z in a cubic cell: (x, y, z) -> (-y, x, z).
  const float es[3] = {-0.02f, 0.01f, 0.03f}, ec[3] = {0.f, -0.02f, 0.01f};
  for (int l = 1; l <= 3; ++l) {
    EXPECT_NEAR(cm4.PosSin(l, 1, 1), es[l - 1], 1e-7);
    EXPECT_NEAR(cm4.PosCos(l, 1, 1), ec[l - 1], 1e-7);
  }
}
