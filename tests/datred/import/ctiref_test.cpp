// The reflection record reader: beam directions against the cell metric for goniometer and
// azimuth geometry, the record branches and the index messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/import/ctinoniusccd.h"
#include "datred/import/ctiref.h"
#include "datred/import/ctixds.h"
#include "files/reflfiles/drsetcell.h"
#include "files/reflfiles/tubelines.h"
#include "datred/import_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

using namespace vorn;
using importtest::ImportTest;

namespace {

struct V3 {
  double x[3];
};
using M3 = std::array<std::array<double, 3>, 3>;

// Element (i, j) is the scalar product of cell axes i and j, with the angles of the cell in
// degrees. A cubic cell of 10 gives 100 on the diagonal and, but for rounding, 0 elsewhere.
M3 metric(const double* c) {
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
  return {{{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
           {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
           {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}}};
}
// Divides the transposed cofactors by the determinant, which must not be 0. Taking the indices
// cyclically gives the cofactors their signs without a separate factor: for r[0][1] they are a=2,
// b=0, c=1, e=2, which yields m[2][1]*m[0][2] - m[2][2]*m[0][1]. Symmetry isn't assumed, since the
// orthogonalisation matrix is inverted here as well.
M3 inverse(const M3& m) {
  const double d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  M3 r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, e = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][e] - m[a][e] * m[b][c]) / d;
    }
  return r;
}
// Scalar product of two vectors given by their components along the axes of the metric g. With u
// equal to v it is the squared length.
double form(const M3& g, const double* u, const double* v) {
  double s = 0;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) s += u[i] * g[i][j] * v[j];
  return s;
}

// The beams of the record in direct-cell components: unit vectors of the metric, 2 theta
// apart, their difference lambda h* (h the record's indices).
void checkbeams(const double* cell, double lambda, const std::string& what) {
  // DirCos95 holds cosines to the reciprocal axes, the incident beam in column 1 and the
  // diffracted beam in column 2. A cosine times the length of its reciprocal axis is the component
  // along the matching direct axis, so both beams can be measured with the direct metric g.
  const M3 g = metric(cell), gs = inverse(g);
  const M95refl& r = m95refl;
  double bin[3], bout[3], h[3] = {double(r.Ih95(1)), double(r.Ih95(2)), double(r.Ih95(3))};
  const double rcl[3] = {std::sqrt(gs[0][0]), std::sqrt(gs[1][1]), std::sqrt(gs[2][2])};
  for (int i = 0; i < 3; i++) {
    bin[i] = r.DirCos95(i + 1, 1) * rcl[i];
    bout[i] = r.DirCos95(i + 1, 2) * rcl[i];
  }
  EXPECT_NEAR(form(g, bin, bin), 1.0, 1e-4) << what;
  EXPECT_NEAR(form(g, bout, bout), 1.0, 1e-4) << what;
  // Ang95(4) is theta, so the beams have to enclose twice that angle.
  EXPECT_NEAR(form(g, bin, bout), std::cos(2.0 * r.Ang95(4) * kToRad), 1e-4) << what;
  for (int i = 0; i < 3; i++) {
    double want = 0;
    // The reciprocal metric turns indices into direct-cell components of h*. For a cubic cell of
    // 10, wavelength 0.71073 and (1 0 0), the first component is 0.71073 * 0.01 = 0.0071073. This
    // check fixes the direction of the difference, which the three scalar products above leave
    // open.
    for (int j = 0; j < 3; j++) want += lambda * gs[i][j] * h[j];
    EXPECT_NEAR(bout[i] - bin[i], want, 1e-4) << what << " component " << i;
  }
}

class Ctiref : public ImportTest {
 protected:
  // A failed ASSERT leaves this helper but not the calling test, which then goes on to its first
  // next().
  void open(const std::string& text) {
    datredtest::writebytes("data.txt", text);
    ASSERT_EQ(unitopen(DataUnit, "data.txt", UnitForm::Formatted, "old"), UnitOk);
  }
  // The cell goes into all three copies before drsetcell() runs, so whatever that call derives
  // from them starts from one and the same cell.
  void cell(const double* c) {
    for (int i = 1; i <= 6; i++) zakladd.cell1(i) = zakladd.cell2(i) = zakladd.cell3(i) = static_cast<float>(c[i - 1]);
    drsetcell();
  }
  // Reads one record into m95refl. ich starts at -1, so a status that was never set cannot pass
  // for 0. The tests expect 0 for a record, 1 for the all-zero end mark, 2 for the end of the
  // data, 3 for an unreadable field and 5 for indices that were reported and passed over.
  int next() {
    int ich = -1;
    ctiref(1, ich);
    return ich;
  }
};

// 200 reflections of a random orientation, their angles in the bisecting position found here.
TEST_F(Ctiref, GoniometerAnglesGiveUnitBeamsAlongTheScatteringVector) {
  // A triclinic cell without a right angle, so that no term of the metric drops out and hides an
  // error.
  const double c[6] = {7.31, 9.88, 12.04, 84.2, 101.7, 93.5};
  cell(c);
  setlambda(0.8302f);
  // Cartesian reciprocal basis: columns of the transposed inverse of the orthogonalisation.
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
  // t is the component of c along the second Cartesian axis when a lies along the first and b in
  // the plane of the first two.
  const double sg = std::sqrt(1 - cg * cg), t = (ca - cb * cg) / sg;
  const M3 orth = {{{c[0], c[1] * cg, c[2] * cb}, {0, c[1] * sg, c[2] * t}, {0, 0, c[2] * std::sqrt(1 - cb * cb - t * t)}}};
  // The rows of the inverse are the reciprocal axes a*, b* and c* in Cartesian components, and for
  // that reason the product for ub below takes oi transposed.
  const M3 oi = inverse(orth);
  // The fixed seed gives the same sequence of engine values in every run, so a failing record can
  // be found again.
  std::mt19937 gen(1001);
  std::normal_distribution<double> nd;
  double q[4];
  // Four normal deviates scaled to length 1 make a quaternion that is uniformly distributed over
  // all rotations, so no orientation is favoured.
  for (double& v : q) v = nd(gen);
  const double qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (double& v : q) v /= qn;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const M3 u = {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                 {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                 {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
  M3 ub{};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) ub[i][j] += u[i][k] * oi[j][k];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) ormat.UB(i + 1, j + 1) = static_cast<float>(ub[i][j]);
  Zakladd& zk = zakladd;
  // Positive senses leave the angles as they are written, and PsiGeometry 0 chooses goniometer
  // angles instead of the azimuth.
  for (int i = 1; i <= 4; i++) zk.AngSense(i) = 1.f;
  zk.DirCosOn = 1;
  zk.PsiGeometry = 0;
  m94info.difcode = 5;
  std::uniform_int_distribution<int> hkl(-5, 5);
  std::uniform_real_distribution<double> any(-180, 180);
  std::string text;
  int n = 0;
  while (n < 200) {
    const int h[3] = {hkl(gen), hkl(gen), hkl(gen)};
    double xv[3] = {};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) xv[i] += ub[i][j] * h[j];
    const double len = std::sqrt(xv[0] * xv[0] + xv[1] * xv[1] + xv[2] * xv[2]);
    // Drops (0 0 0), which has no direction, and reflections whose sin(theta) exceeds 0.95. The
    // loop runs until 200 draws have passed both conditions.
    if (len < 1e-6 || 0.8302 * len / 2 > 0.95) continue;
    const double th = std::asin(0.8302 * len / 2), phi = any(gen);
    // Turns the scattering vector about z by phi. The angle chi then brings it into the xy plane,
    // where its components are u1 and wl.
    const double u1 = std::cos(phi * kToRad) * xv[0] - std::sin(phi * kToRad) * xv[1];
    const double u2 = std::sin(phi * kToRad) * xv[0] + std::cos(phi * kToRad) * xv[1], u3 = xv[2];
    const double chi = std::atan2(-u3, u2), wl = std::hypot(u2, u3);
    // The target direction minus the present one. After this turn the vector points along
    // (sin(theta), -cos(theta)), so its x component is |h*| sin(theta), which is the diffraction
    // condition for a beam along -x.
    const double om = std::atan2(-std::cos(th), std::sin(th)) - std::atan2(wl, u1);
    char line[200];
    std::snprintf(line, sizeof line, "%5d %4d %4d %4d %10.2f %8.2f %10.5f %10.5f %10.5f %10.5f\n", ++n, h[0], h[1],
                  h[2], 100.0 + n, 5.0, th / kToRad, om / kToRad, chi / kToRad, phi);
    text += line;
  }
  open(text + "  201  999 0 0 1 1 0 0 0 0\n");
  for (int i = 1; i <= 200; i++) {
    ASSERT_EQ(next(), 0) << i;
    EXPECT_EQ(m95refl.RefNo95, i);
    checkbeams(c, 0.8302, "record " + std::to_string(i));
  }
  EXPECT_EQ(next(), 2);  // h = 999 ends the data
}

// The azimuth geometry of the XDS branch, on the XDS fixture.
TEST_F(Ctiref, XdsAzimuthGivesUnitBeamsAlongTheScatteringVector) {
  datredtest::writebytes("data.txt", datredtest::fixture("datred/xds_ascii.hkl"));
  ASSERT_EQ(unitopen(DataUnit, "data.txt", UnitForm::Formatted, "old"), UnitOk);
  // Takes the header from the open unit, and next() then goes on with the reflections of the same
  // file. difcode and the unit must be in place before the first next().
  ctixds();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(zakladd.PsiGeometry, 1);
  m94info.difcode = 12;
  const double c[6] = {8.412, 10.27, 12.093, 90.0, 103.71, 90.0};
  int n = 0;
  // The loop leaves at the first status other than 0. The count after it shows that the end was
  // reached and not an earlier error.
  for (int ich; (ich = next()) == 0; n++) checkbeams(c, 0.9795, "record " + std::to_string(n + 1));
  EXPECT_EQ(n, 143);
  // Equal indices take the other auxiliary vector; comment lines are passed over.
  unitclose(DataUnit);
  // The last column is the azimuth, which comes out in Ang95(1). The record (2 0 0) stands behind
  // the end line, so the third call has to report the end and not a reflection.
  open("!a comment\n 1 1 1 10 1 0 0 0 0 0 0 30.\n 1 0 0 10 1 0 0 0 0 0 0 -60.\n!END_OF_DATA\n 2 0 0 10 1 0 0 0 0 0 0 5.\n");
  ASSERT_EQ(next(), 0);
  checkbeams(c, 0.9795, "1 1 1");
  EXPECT_FLOAT_EQ(m95refl.Ang95(1), 30.f);
  ASSERT_EQ(next(), 0);
  checkbeams(c, 0.9795, "1 0 0");
  EXPECT_EQ(next(), 2);
}

TEST_F(Ctiref, IntegratedRecordsScaleIntensitiesAndTurnTheIncidentCosines) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(0.71073f);
  // Builds RecFormat from the current dimension, hence the second call further down after NDim has
  // changed.
  ctinoniusccd();
  EXPECT_EQ(std::string(zakladd.RecFormat.substr(0, 20)), "(3i4,2f8.2,4x,6f8.5)");
  m94info.difcode = 9;
  open("   1   2   3  123.45    6.78     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
       "   0   0   0    0.00    0.00     0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n");
  ASSERT_EQ(next(), 0);
  // Intensity and sigma are stored ten times as large as in the file: 123.45 becomes 1234.5.
  EXPECT_FLOAT_EQ(m95refl.Ri95, 1234.5f);
  EXPECT_FLOAT_EQ(m95refl.Rs95, 67.8f);
  // The six cosines alternate between incident and diffracted beam, axis by axis. The incident
  // ones change sign: 0.1 and 0.3 become -0.1 and -0.3, while 0.2 and 0.6 stay.
  EXPECT_FLOAT_EQ(m95refl.DirCos95(1, 1), -0.1f);
  EXPECT_FLOAT_EQ(m95refl.DirCos95(1, 2), 0.2f);
  EXPECT_FLOAT_EQ(m95refl.DirCos95(2, 1), -0.3f);
  EXPECT_FLOAT_EQ(m95refl.DirCos95(3, 2), 0.6f);
  // theta from the indices: sin(theta) = lambda |h*| / 2.
  EXPECT_NEAR(m95refl.Ang95(4), std::asin(0.71073 * std::sqrt(14.0) / 20.0) / kToRad, 1e-4);
  // The record carries neither a setting angle nor a time, so the angle is 0 and the time 1.
  EXPECT_EQ(m95refl.Ang95(1), 0.f);
  EXPECT_EQ(m95refl.Time95, 1.f);
  EXPECT_EQ(next(), 1);  // the end mark
  // Modulated: Nonius reads NDim index fields, IPDS six.
  modul.NDim = 4;
  ctinoniusccd();
  // Character 1 is the digit after the opening bracket, the number of index fields.
  EXPECT_EQ(zakladd.RecFormat[1], '4');
  ctiipstoe();
  EXPECT_EQ(zakladd.RecFormat[1], '6');
}

TEST_F(Ctiref, HasylabStandardsCommentsAndShortLines) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(0.71073f);
  m94info.difcode = 11;
  Zakladd& z = zakladd;
  // One line is passed over after each record. The "skipped" lines in the text would otherwise be
  // read as reflections.
  z.NSkipAfter = 1;
  z.NStd = 3;
  // One row for each standard. StdInd wants them as columns, so the indices change places in the
  // copy.
  const int std3[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  for (int s = 0; s < 3; s++)
    for (int i = 0; i < 3; i++) z.StdInd(i + 1, s + 1) = std3[s][i];
  open("# comment\n\n"
       "0 2 0 50 2 a b 20 10 5 3\nskipped\n"
       "1 1 0 40 1 a b\nskipped\n"  // no angles: a number used, the line not
       "1 1 1 30 3 a b 24 12 6 4\nskipped\n");
  ASSERT_EQ(next(), 0);
  // The sign marks a standard and the 1 is the running number. The line without angles takes
  // number 2, so the reflection after it gets 3.
  EXPECT_EQ(m95refl.RefNo95, -1);  // the second standard
  EXPECT_FLOAT_EQ(m95refl.Ri95, 500.f);
  // The four angle columns are 2 theta, omega, chi and phi. 20 gives theta 10, and in the next
  // reflection 6 and 4 arrive as Ang95(2) and Ang95(1).
  EXPECT_FLOAT_EQ(m95refl.Ang95(4), 10.f);
  EXPECT_FLOAT_EQ(m95refl.Ang95(3), 10.f);
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(m95refl.RefNo95, 3);
  EXPECT_FLOAT_EQ(m95refl.Time95, 0.03f);
  EXPECT_FLOAT_EQ(m95refl.Ang95(1), 4.f);
  EXPECT_FLOAT_EQ(m95refl.Ang95(2), 6.f);
  EXPECT_EQ(next(), 2);
}

TEST_F(Ctiref, PlainListEndsAbove900AndAnglesAreNormalised) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(1.f);
  m94info.difcode = 99;
  open("   1   0   0    100.0      2.0\n 999   0   0      0.0      0.0\n");
  ASSERT_EQ(next(), 0);
  // A cell of 10 and wavelength 1 give sin(theta) = 1/(2*10) = 0.05 for (1 0 0).
  EXPECT_NEAR(m95refl.Ang95(4), std::asin(0.05) / kToRad, 1e-4);
  EXPECT_EQ(next(), 2);
  // D9 angles beyond the half-open range.
  m94info.difcode = 5;
  unitclose(DataUnit);
  open("7 1 0 0 10 1 15 190 -180 540\n7 x 0 0 10 1 15 0 0 0\n");
  ASSERT_EQ(next(), 0);
  // Angles are brought into the range above -180 up to and including 180: phi 540 becomes 180, chi
  // -180 becomes 180 and omega 190 becomes -170.
  EXPECT_FLOAT_EQ(m95refl.Ang95(1), 180.f);
  EXPECT_FLOAT_EQ(m95refl.Ang95(2), 180.f);
  EXPECT_FLOAT_EQ(m95refl.Ang95(3), -170.f);
  EXPECT_EQ(next(), 3);  // a letter in an index
}

TEST_F(Ctiref, IndicesThatCannotBeAssignedAreReportedAndSkipped) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(0.71073f);
  modul.NDim = 4;
  modul.NDimQ = 16;
  modul.NDimI = 1;
  // The modulation vector is (0, 0, 0.3) and satellites up to order 2 are tried. In the second
  // record l = 0.3 is therefore l = 0 with m = 1. In the first, k = 1.5... no satellite can
  // explain a half index along an axis where the vector is 0.
  modul.QVec(3, 1, 1, 1) = 0.3f;
  m94info.difcode = 5;
  zakladd.mmax = 2;
  for (int i = 1; i <= 3; i++) zakladd.diffsat(i) = 0.001f;
  open("1 1.5 2 0.25 10 1 10 10 0 0\n2 1 2 0.3 10 1 10 10 0 0\n");
  // Status 5 does not end the reading. The following call goes on with the next record.
  EXPECT_EQ(next(), 5);
  const std::string out = console();
  EXPECT_NE(out.find("the reflection (1.5,2,0.25) couldn't be transformed"), std::string::npos) << out;
  EXPECT_NE(out.find("to 4d integer indices"), std::string::npos) << out;
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(m95refl.Ih95(3), 0);
  EXPECT_EQ(m95refl.Ih95(4), 1);
}

TEST_F(Ctiref, KumaCcdTransformsIndicesAndSkipsMainReflections) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(0.71073f);
  modul.NDim = 4;
  modul.NDimQ = 16;
  modul.NDimI = 1;
  modul.QVec(3, 1, 1, 1) = 0.3f;
  m94info.difcode = 7;
  Zakladd& z = zakladd;
  z.RecFormat = tofield("(4i4,2f8.4,4x,6f8.5)", 80);
  // Records whose satellite index is 0 are left out, here the first of the two lines.
  z.SkipMain = 1;
  // h and k swapped, the satellite index kept.
  const int t[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // IndTrans is stored column by column: element (i, j) sits at (j - 1) * 4 + i, counted from 1.
  for (int i = 1; i <= 4; i++)
    for (int j = 1; j <= 4; j++) z.IndTrans((j - 1) * 4 + i) = t[i - 1][j - 1];
  open("   1   2   3   0 12.3400  1.0000     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
       "   1   2   3   1 12.3400  1.0000     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n");
  ASSERT_EQ(next(), 0);
  // IhRaw95 keeps the indices as they stand in the file, and Ih95 takes the transformed ones: (1 2
  // 3 1) becomes (2 1 3 1).
  EXPECT_EQ(m95refl.IhRaw95(1), 1);
  EXPECT_EQ(m95refl.Ih95(1), 2);
  EXPECT_EQ(m95refl.Ih95(2), 1);
  EXPECT_EQ(m95refl.Ih95(4), 1);
  EXPECT_EQ(m95refl.RefNo95, 1);  // the main reflection was passed over without a number
  EXPECT_FLOAT_EQ(m95refl.Ri95, 123.4f);
  EXPECT_FLOAT_EQ(m95refl.DirCos95(1, 1), -0.1f);
  EXPECT_EQ(next(), 2);
}

TEST_F(Ctiref, HasylabKappaAnglesBecomeEulerAngles) {
  const double c[6] = {10, 10, 10, 90, 90, 90};
  cell(c);
  setlambda(0.71073f);
  m94info.difcode = 6;
  Zakladd& z = zakladd;
  z.KappaData = 1;
  const double alpha = 50.0 * kToRad;
  z.SinAlpha = static_cast<float>(std::sin(alpha));
  // The squares are stored fields of their own and must agree with SinAlpha and CosAlpha, so they
  // are set together.
  z.SinAlpha2 = z.SinAlpha * z.SinAlpha;
  z.CosAlpha = static_cast<float>(std::cos(alpha));
  z.CosAlpha2 = z.CosAlpha * z.CosAlpha;
  // The angles are 2 theta 20, omega 15, kappa 60 and phi 30.
  open("1 0 0 10 1 a b 20 15 60 30\n");
  ASSERT_EQ(next(), 0);
  // The usual kappa relations: chi = 2 asin(sin(alpha) sin(kappa/2)), delta = atan(cos(alpha) tan(kappa/2)).
  const double delta = std::atan(std::cos(alpha) * std::tan(30.0 * kToRad)) / kToRad;
  // With alpha 50 and kappa 60, chi is about 45.04 and delta about 20.36 degrees. Omega becomes
  // 35.36, and phi, whose sign is turned as well, becomes -50.36.
  EXPECT_NEAR(m95refl.Ang95(2), 2.0 * std::asin(std::sin(alpha) * std::sin(30.0 * kToRad)) / kToRad, 1e-4);
  EXPECT_NEAR(m95refl.Ang95(3), 15.0 + delta, 1e-4);
  EXPECT_NEAR(m95refl.Ang95(1), -30.0 - delta, 1e-4);
  EXPECT_FLOAT_EQ(m95refl.Ang95(4), 10.f);
}

}  // namespace
