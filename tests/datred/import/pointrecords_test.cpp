// The records of the scan-profile sources (CAD4, Siemens P4, Kuma point detector) and the
// P4 number code, the Kuma headers, and the D9/Hasylab parameter files, by hand values.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/import/ctikumaccd.h"
#include "datred/import/ctikumapd.h"
#include "datred/import/ctimonstrum.h"
#include "datred/import/ctip4.h"
#include "datred/import/ctiref.h"
#include "datred/import/ctirefbranches.h"
#include "datred/goniometer/kumaconst.h"
#include "datred/import/siemensuncompress.h"
#include "datred/import/vetacad.h"
#include "files/reflfiles/tubelines.h"
#include "datred/import_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace dialogtest;
using importtest::ImportTest;
namespace fs = std::filesystem;

namespace {

// Codes are base 52 in the high characters and base 42 in the low one: "A" to "Z" stand for 0 to
// 25, "a" to "z" for 26 to 51, and the low character ends the number. So a single digit is a whole
// code, and codes can follow each other without a separator.
TEST(SiemensUncompress, CodesOfTheTableAndRandomValuesDecodeToThemselves) {
  struct Case {
    const char* line;
    std::vector<int> values;
  };
  // "9B?" holds two codes: "9" is complete in itself, then "B?" gives 1 * 42 + 41 = 83. "Ba0" has
  // two high characters, 1 and 26, so it gives 78 * 42 = 3276.
  for (const Case& c : {Case{"B0", {42}}, Case{"1", {1}}, Case{"A0", {0}}, Case{"9B?", {9, 83}},
                        Case{"Ba0", {(1 * 52 + 26) * 42}}, Case{"ZZ?", {(25 * 52 + 25) * 42 + 41}}}) {
    SCOPED_TRACE(c.line);
    const std::string s = c.line;
    std::vector<int> got;
    // The loop has no step of its own: siemensuncompress moves the 1-based k behind the low
    // character of the code it has read, and the loop ends once k has passed the string.
    for (int k = 1; k <= static_cast<int>(s.size());) {
      int n = 0;
      siemensuncompress(s, k, n);
      got.push_back(n);
    }
    EXPECT_EQ(got, c.values);
  }
  // A high character without its low one: the missing low counts -1.
  int k = 1, n = 0;
  // The high part gives 1 * 42 and the absent low character -1, hence 41. k still moves as if that
  // character had been there, so it ends at 3 for a string of length 1.
  siemensuncompress("B", k, n);
  EXPECT_EQ(n, 41);
  EXPECT_EQ(k, 3);
  // Five high characters still fit an int when they begin low; a run of letters beyond it is
  // refused as a whole, with k after its low character.
  k = 1;
  // 52^4 * 42 is 307087872, which an int holds. For "xxxxx0" the high part alone, about 365
  // million, would still fit, but 42 times that does not, so the limit has to cover the last
  // multiplication too.
  EXPECT_TRUE(siemensuncompress("BAAAA0", k, n));
  EXPECT_EQ(n, 52 * 52 * 52 * 52 * 42);
  for (const std::string& code : {std::string("xxxxx0"), std::string(100000, 'x') + "0"}) {
    k = 1;
    EXPECT_FALSE(siemensuncompress(code, k, n)) << code.size();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(k, static_cast<int>(code.size()) + 1);
  }
  // The tools/ref encoder's codes.
  std::ifstream f(std::string(VORN_TEST_DATA) + "/datred/siemens_codes.txt");
  int count = 0;
  for (std::string code; f >> n >> code; count++) {
    k = 1;
    int got = -1;
    siemensuncompress(code, k, got);
    EXPECT_EQ(got, n) << code;
    EXPECT_EQ(k, static_cast<int>(code.size()) + 1) << code;
  }
  // Without this count a missing or shortened code file would pass, because the loop above would
  // simply run fewer times or not at all.
  EXPECT_EQ(count, 1000);
}

// Fixture for readers that share global state: open() puts a text on DataUnit, next() fetches one
// reflection through ctiref, and the results are then read from m95refl, prfr and zakladd. A test
// sets m94info.difcode before next() to choose the source.
class Records : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    dllscriptreset();
    resetkumapdreader();
  }
  // An ASSERT that fails leaves this helper but not the test that called it, so the test goes on
  // to its own checks after a failed open.
  void open(const std::string& text) {
    datredtest::writebytes("data.txt", text);
    ASSERT_EQ(unitopen(DataUnit, "data.txt", UnitForm::Formatted, "old"), UnitOk);
    // The CAD4 record finder forgets a record kept from another file.
    std::string line;
    vetacad(line, 99, 1);
    // Must follow the vetacad call, so that the first next() begins at the first line of the text
    // whatever the search has read.
    unitrewind(DataUnit);
  }
  // The tests pin these codes: 0 a reflection delivered, 1 a reflection delivered with the data
  // ending at it, 2 no more data, 3 a reading error, 4 header information missing, 5 indices that
  // could not be transformed. The start value -1 is none of them, so a code left unset shows up.
  int next() {
    int ich = -1;
    ctiref(1, ich);
    return ich;
  }
  // Sets what a CAD4 header would supply, with a kappa axis angle of 50 degrees. profmode 0 means
  // no profile; 4 reads twelve decimal counts a line, 6 twelve hexadecimal ones, and other modes
  // use groups of one five-column and two four-column fields. half asks for neighbouring points to
  // be summed in pairs.
  void cad4(int profmode, int half) {
    m94info.difcode = 2;
    Zakladd& z = zakladd;
    z.SinAlpha = std::sin(50.0 * kPi / 180.0);
    z.SinAlpha2 = z.SinAlpha * z.SinAlpha;
    z.CosAlpha = std::cos(50.0 * kPi / 180.0);
    z.CosAlpha2 = z.CosAlpha * z.CosAlpha;
    z.AttFactor = 15.f;
    z.ProfMode = profmode;
    z.ProfPresent = profmode > 0 ? 1 : 0;
    z.ProfFormat = tofield(profmode == 4 ? "(2x,12i5)" : profmode == 6 ? "(2x,12z5)" : "(4(i5,2i4))", 11);
    z.HalfProfile = half;
    z.UseCounts = 1;
    z.ScanA = 0.8f;
    z.ScanB = 0.35f;
    // The clock starts unset. In the first CAD4 test the first record, at clock 100, then gets
    // time 0 and so becomes the origin.
    z.TimeZero = -1.f;
    z.TimeShift = z.TimeLast = 0.f;
    z.DirCosOn = 0;
  }
};

// Record 1 in layout A: number, indices, flags, speed, B1, P, B2.
std::string rec1(int n, int h, int k, int l, const char* flags, const char* speed, int b1, int p, int b2) {
  // The columns are fixed, so the widths must stay as they are. flags is left-justified, which
  // makes the position in the string the position in the field: "IC" puts C second, "   T" puts T
  // fourth. speed is text rather than a number, so that a test can write "2.x" into its field.
  char s[100];
  std::snprintf(s, sizeof s, "   1%6d%5d%5d%5d %-6s%7.2f%4s%6d%7d%6d\n", n, h, k, l, flags, 1.0, speed, b1, p, b2);
  return s;
}
// The record gives theta, phi, omega, kappa and the clock in seconds, while Ang95 holds phi, chi,
// omega, theta in that order; the tests therefore compare the first value with Ang95(4).
std::string rec2(double theta, double phi, double omega, double kappa, int t) {
  char s[100];
  std::snprintf(s, sizeof s, "   2      %8.3f%9.3f%9.3f%9.3f       %7d\n", theta, phi, omega, kappa, t);
  return s;
}

TEST_F(Records, Cad4CountsFlagsClockAndKappaZero) {
  cad4(0, 0);
  open(rec1(1, 1, 2, 3, "", "2.0", 10, 100, 10) + rec2(10, 20, 30, 0, 100) +  // the hand example
       rec1(2, 1, 0, 0, "IC", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 110) +   // second C: skipped
       rec1(3, 1, 0, 0, "   T", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 120) +  // fourth T: skipped
       rec1(4, 0, 1, 0, "I", "-2.0", 0, 0, 0) + rec2(10, 0, 0, 60, 50) +    // a standard, the clock back
       rec1(5, 0, 0, 1, "", "1.0", 1, 10, 1) + rec2(10, 0, 0, 0, 60) +
       "  19                          1234.5  12.3\n");
  ASSERT_EQ(next(), 0);
  const M95refl& r = m95refl;
  EXPECT_EQ(r.RefNo95, 1);
  EXPECT_EQ(r.Ih95(3), 3);
  // Peak less twice both backgrounds, divided by the speed: (100 - 2 * (10 + 10)) / 2 = 30. The
  // variance of the same sum is 100 + 4 * 20 = 180, which gives the sigma checked below.
  EXPECT_NEAR(r.Ri95, 30.f, 1e-5);
  EXPECT_NEAR(r.Rs95, std::sqrt(180.f) * 0.5f, 1e-5);  // 6.71
  // kappa 0: chi 0 and the kappa phi and omega unchanged
  EXPECT_FLOAT_EQ(r.Ang95(1), 20.f);
  EXPECT_FLOAT_EQ(r.Ang95(2), 0.f);
  EXPECT_FLOAT_EQ(r.Ang95(3), 30.f);
  EXPECT_FLOAT_EQ(r.Ang95(4), 10.f);
  EXPECT_FLOAT_EQ(r.Time95, 0.f);
  // One call passes over the skipped records 2 and 3 and delivers the fourth. The "I" flag of the
  // standard turns its number negative.
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(r.RefNo95, -4);
  EXPECT_FLOAT_EQ(r.Rs95, 3.f);  // counts of zero
  // The clock fell from 100 to 50. The time goes on one second after the last delivered
  // reflection, which was at 0, so it is 1 s in hours; the clocks 110 and 120 of the skipped
  // records do not count.
  EXPECT_NEAR(r.Time95, 1.f / 3600.f, 1e-7);
  // kappa 60 with alpha 50: chi = 2 atan2(sin 30 sin 50, sqrt(cos^2 30 sin^2 50 + cos^2 50)), delta
  // = atan2(sin 30 cos 50, cos 30)
  const double s30 = 0.5, c30 = std::sqrt(0.75);
  // In numbers chi is about 45.04 and delta about 20.36 degrees. phi and omega are 0 in the
  // record, so Ang95(1) and Ang95(3) show delta alone.
  const double chi = 2 * std::atan2(s30 * std::sin(50 * kToRad), std::sqrt(c30 * c30 * std::pow(std::sin(50 * kToRad), 2) +
                                                                       std::pow(std::cos(50 * kToRad), 2))) / kToRad;
  const double delta = std::atan2(s30 * std::cos(50 * kToRad), c30) / kToRad;
  EXPECT_NEAR(r.Ang95(2), chi, 1e-4);
  EXPECT_NEAR(r.Ang95(1), delta, 1e-4);
  EXPECT_NEAR(r.Ang95(3), delta, 1e-4);
  // The last reflection's record 19 read: the next call ends the data.
  zakladd.UseCounts = 0;
  ASSERT_EQ(next(), 0);
  // The shift found when the clock went back stays in force: clock 50 was 1 s, so clock 60 is 11
  // s.
  EXPECT_NEAR(r.Time95, 11.f / 3600.f, 1e-7);
  EXPECT_NEAR(r.Ri95, 1234.5f, 1e-3);
  EXPECT_NEAR(r.Rs95, 12.3f, 1e-4);
  EXPECT_EQ(next(), 2);
}

// A reflection is complete when the next record 1 or a record 19 follows. With neither, the end of
// the data completes it, and the reflection must arrive with code 1 instead of being lost. Its
// intensity is (200 - 40) / 2 = 80.
TEST_F(Records, Cad4LastReflectionWithoutRecord19IsDeliveredAsTheLast) {
  cad4(0, 0);
  open(rec1(1, 1, 0, 0, "", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 10) + rec1(2, 2, 0, 0, "", "2.0", 10, 200, 10) +
       rec2(10, 0, 0, 0, 20));
  EXPECT_EQ(next(), 0);
  EXPECT_EQ(m95refl.RefNo95, 1);
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(m95refl.RefNo95, 2);
  EXPECT_NEAR(m95refl.Ri95, 80.f, 1e-5);
}

TEST_F(Records, Cad4SpeedZeroAndLettersAreReadErrors) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"speed 0", rec1(1, 1, 0, 0, "", "0.0", 10, 100, 10) + rec2(10, 0, 0, 0, 10)},
      {"letter in record 1", rec1(1, 1, 0, 0, "", "2.x", 10, 100, 10) + rec2(10, 0, 0, 0, 10)},
      {"letter in record 2", rec1(1, 1, 0, 0, "", "2.0", 10, 100, 10) + "   2         1x.000    0.000    0.000    0.000\n"},
      {"letter in record 19", rec1(1, 1, 0, 0, "", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 10) +
                                  "  19                          12x4.5  12.3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cad4(0, 0);
    // With the counts switched off record 19 becomes the source of the intensity, so the bad
    // letter in the last case is actually read.
    zakladd.UseCounts = 0;
    open(c.text);
    EXPECT_EQ(next(), 3);
    unitclose(DataUnit);
  }
}

TEST_F(Records, Cad4ProfilesHalvedOverflowedHexadecimalAndLayoutB) {
  // Mode 4, halved: counts 1, 2, 3, 4, ... become 3, 7, ...; a "*" field reads as nines.
  std::string prof;
  // Eight lines of twelve fields number the points 1 to 96, so each expected count can be told
  // from its position. The last field is filled with asterisks, as Fortran writes a number too
  // wide for its field.
  for (int row = 0; row < 8; row++) {
    prof += " 3";
    for (int i = 1; i <= 12; i++) {
      char f[8];
      std::snprintf(f, sizeof f, "%5d", 12 * row + i);
      prof += row == 7 && i == 12 ? std::string("*****") : std::string(f);
    }
    prof += "\n";
  }
  cad4(4, 1);
  open(rec1(1, 1, 0, 0, "", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 10) + prof);
  ASSERT_EQ(next(), 1);
  // Summing in pairs turns 96 points into 48. The background part is a sixth of the points,
  // rounded down: 8 of 48 here, 16 of 96 in the hexadecimal case, and 8 of 50 in the P4 test.
  EXPECT_EQ(prfr.NPrf, 48);
  EXPECT_EQ(prfr.NPrfBkg, 8);
  EXPECT_EQ(prfr.PrfCounts(1), 3);
  EXPECT_EQ(prfr.PrfCounts(2), 7);
  // The last pair is point 95, whose count is 95, and the asterisk field read as 99999.
  EXPECT_EQ(prfr.PrfCounts(48), 95 + 99999);
  // scan ranges: theta, and theta -/+ 0.75 (A + B tan theta)
  const float w = 0.75f * (0.8f + 0.35f * std::tan(10.f * kPiF / 180.f));
  EXPECT_FLOAT_EQ(prfr.PrfLimA(1), 10.f);
  EXPECT_NEAR(prfr.PrfLimB(1), 10.f - w, 1e-5);
  EXPECT_NEAR(prfr.PrfLimB(2), 10.f + w, 1e-5);
  unitclose(DataUnit);
  // Mode 6: hexadecimal counts, not halved.
  std::string hex;
  // The replace keeps the 55 columns of eleven fields: the first holds A, ten stay blank, and 1F
  // is added as the twelfth. Points 1 and 12 must then read as 10 and 31; a decimal reading could
  // give neither.
  for (int row = 0; row < 8; row++) hex += " 3" + std::string(11 * 5, ' ').replace(0, 5, "    A") + "   1F\n";
  cad4(6, 0);
  open(rec1(1, 1, 0, 0, "", "2.0", 10, 100, 10) + rec2(10, 0, 0, 0, 10) + hex);
  ASSERT_EQ(next(), 1);
  EXPECT_EQ(prfr.NPrf, 96);
  EXPECT_EQ(prfr.NPrfBkg, 16);
  EXPECT_EQ(prfr.PrfCounts(1), 10);
  EXPECT_EQ(prfr.PrfCounts(12), 31);
  unitclose(DataUnit);
  // Layout B (a "." in the index columns): the running number from columns 4 to 8; mode 1
  // profile records sought by number; the data end within the profile keeps the reflection.
  cad4(1, 0);
  // The indices are written as reals and rounded to the nearest integer, 2.98 to 3. One profile
  // line of twelve counts is all there is before the data end, and the reflection is still
  // delivered, with code 1.
  open("  1   17  1.00 -2.00  2.98         1.00 2.0    10    100    10\n" + rec2(10, 0, 0, 0, 10) +
       "   3          1   2   3    4   5   6    7   8   9   10  11  12\n");
  ASSERT_EQ(next(), 1);
  EXPECT_EQ(m95refl.RefNo95, 17);
  EXPECT_EQ(m95refl.Ih95(1), 1);
  EXPECT_EQ(m95refl.Ih95(2), -2);
  EXPECT_EQ(m95refl.Ih95(3), 3);
  EXPECT_EQ(prfr.PrfCounts(12), 12);
}

// With modulation the indices come from the angles: chi 0, omega = theta, phi -90 put the
// scattering vector along x, here 1.3 a* of a cubic cell of 10 A with q = 0.3 a*.
TEST_F(Records, Cad4SatelliteIndicesFromTheAngles) {
  cad4(0, 0);
  // These three belong together: NDim is 3 + NDimI, and NDimQ is NDim squared. They are set by
  // hand, so a change to one needs the others.
  modul.NDim = 4;
  modul.NDimQ = 16;
  modul.NDimI = 1;
  modul.QVec(1, 1, 1, 1) = 0.3f;
  zakladd.mmax = 1;
  for (int i = 1; i <= 3; i++) zakladd.diffsat(i) = 0.01f;
  setlambda(1.f);
  // UBI has to be the inverse of UB, and nothing in this test computes it: 1 / 0.1 = 10.
  for (int i = 1; i <= 3; i++) ormat.UB(i, i) = 0.1f, ormat.UBI(i, i) = 10.f;
  // With wave length 1 the scattering vector has the length 2 sin(theta) = 0.13, and UB has 0.1
  // for a*, which gives 1.3 = 1 + 1 * 0.3. The expected indices are therefore 1 0 0 1, and the 9 9
  // 9 written in the record must not come through.
  const double theta = std::asin(0.13 / 2.0) * 180.0 / kPi;
  open(rec1(1, 9, 9, 9, "", "2.0", 10, 100, 10) + rec2(theta, -90.0, theta, 0.0, 10));
  ASSERT_EQ(next(), 1);
  const int want[4] = {1, 0, 0, 1};
  for (int i = 1; i <= 4; i++) EXPECT_EQ(m95refl.Ih95(i), want[i - 1]) << i;
}

// A P4 reflection line (128 columns) and its coded profile.
std::string p4line(int n, int h, int k, int l, double scale) {
  char s[200];
  std::snprintf(s, sizeof s, "%7d%4d%4d%4d%8.2f%8.2f%8.2f%8.2f%5.2f%8.2f%6d%12d%6d%15.1f%8.1f%8.2f", n, h, k, l, 20.0,
                10.0, 30.0, 40.0, 1.2, scale, 1, 2, 3, 555.0, 22.0, 1.5);
  return std::string(s) + std::string(128 - std::strlen(s), ' ') + "\n";
}

TEST_F(Records, P4ProfilesNumberZeroAndTheLineThatEndsAProfile) {
  m94info.difcode = 3;
  zakladd.DirCosOn = 0;
  // 50 points of the value 2 coded as "2", over two lines; then one of 42 ("B0") points.
  open(p4line(0, 9, 9, 9, 1.0) + "5555\n" + p4line(7, 1, 2, 3, 0.5) + std::string(30, '2') + "\n" +
       std::string(20, '2') + "\n" + p4line(8, 3, 2, 1, 1.0) + "B0B0A0\n");
  ASSERT_EQ(next(), 0);
  const M95refl& r = m95refl;
  EXPECT_EQ(r.RefNo95, 7);
  EXPECT_EQ(r.Ih95(1), 1);
  EXPECT_EQ(prfr.NPrf, 50);
  EXPECT_EQ(prfr.NPrfBkg, 8);
  EXPECT_EQ(prfr.PrfCounts(50), 2);
  // The scale 0.5 is handed over beside the profile and not multiplied into it: the point stays 2.
  EXPECT_FLOAT_EQ(prfr.prf(50, 1), 2.f);
  EXPECT_FLOAT_EQ(prfr.PrfScale, 0.5f);
  EXPECT_FLOAT_EQ(r.Ang95(4), 10.f);
  // The scan width 1.2 of the line is laid evenly about theta: 10 - 0.6 and 10 + 0.6.
  EXPECT_FLOAT_EQ(prfr.PrfLimA(1), 9.4f);
  EXPECT_FLOAT_EQ(prfr.PrfLimB(2), 10.6f);
  EXPECT_FLOAT_EQ(r.Ri95, 555.f);
  EXPECT_FLOAT_EQ(r.Time95, 1.5f);
  // The reflection line that ended the profile is read again.
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(r.RefNo95, 8);
  EXPECT_EQ(prfr.NPrf, 3);
  EXPECT_EQ(prfr.PrfCounts(1), 42);
  EXPECT_EQ(prfr.PrfCounts(3), 0);
  // Unlike a CAD4 reflection cut off by the end of the data, the last P4 reflection came with code
  // 0, and the end is reported by a separate call.
  EXPECT_EQ(next(), 2);
  unitclose(DataUnit);
  // A profile over 100 points is refused.
  open(p4line(1, 1, 0, 0, 1.0) + std::string(101, '1') + "\n");
  EXPECT_EQ(next(), 3);
}

TEST_F(Records, P4AndBrukerKeywordsVectorsAndTheirLimits) {
  const std::string base = "Cell 5 6 7 90 90 90\nORT1 1 2 3\nort2 4 5 6\nOrt3 1 2 3\nsource mo 0.71073\n";
  // Two vectors: five dimensions and six indices; two centring vectors; no "data" line.
  zakladd.DataFile = tofield("scan1.raw", 256);
  // The header is found by replacing the extension of DataFile. The keywords are written in mixed
  // case on purpose, since both spellings must be recognised.
  datredtest::writebytes("scan1.p4p", base + "QVEC 0.3 0 0\nqvec 0 0.2 0\nlatvec 0 0 0 0 0 0\n"
                                            "latvec 0.5 0.5 0 0 0 0\n");
  ctibrukerccd();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_FALSE(unitopened(72));
  EXPECT_EQ(modul.NDim, 5);
  EXPECT_EQ(zakladd.NIndRead, 6);
  EXPECT_EQ(std::string(usedpart(zakladd.RecFormat)), "(6i4,2f8.2,4x,6f8.5)");
  EXPECT_FLOAT_EQ(zakladd.qvec1(2, 2), 0.2f);
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1), 0.5f);
  // The first two rows change sign and the third is taken as read: 3 becomes -3, 4 becomes -4, and
  // 3 stays 3.
  EXPECT_FLOAT_EQ(ormat.UB(1, 3), -3.f);
  EXPECT_FLOAT_EQ(ormat.UB(2, 1), -4.f);
  EXPECT_FLOAT_EQ(ormat.UB(3, 3), 3.f);
  EXPECT_EQ(zakladd.ProfPresent, 0);
  EXPECT_EQ(zakladd.DirCosOn, 0);
  // A fourth vector, a missing keyword, keywords out of order.
  struct Case {
    std::string text;
    const char* message;
  };
  // Three vectors already give 3 + 3 = 6 indices, so a fourth is an error in its line. The second
  // case has no "ort2", so the basic information never becomes complete.
  for (const Case& c : {Case{base + "qvec 1 0 0\nqvec 0 1 0\nqvec 0 0 1\nqvec 1 1 1\n",
                             "the syntactic error in the following line"},
                        Case{"cell 5 6 7 90 90 90\nort1 1 2 3\nort3 1 2 3\nsource mo 1\n",
                             "the \"p4p\" file doesn't contain basic information"}}) {
    datredtest::writebytes("scan1.p4p", c.text);
    ctibrukerccd();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(console().find(c.message), std::string::npos);
  }
  // Siemens P4 on unit 71: the zero centring vector, the unit left after "data".
  open("source x 1.5\nort3 0 0 1\nort2 0 1 0\nort1 1 0 0\ncell 1 1 1 90 90 90\ndata\nafter\n");
  ctip4();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(modul.NDim, 3);
  EXPECT_EQ(symm.NLattVec, 1);
  EXPECT_FLOAT_EQ(atomy.LamAve, 1.5f);
  EXPECT_FLOAT_EQ(zakladd.AngSense(1), -1.f);
  EXPECT_EQ(zakladd.ProfPresent, 1);
  std::string line;
  // ctip4 must stop reading directly after "data", because the reflections are read on from the
  // same open unit.
  ASSERT_EQ(unitreadrecord(DataUnit, line), UnitOk);
  EXPECT_EQ(line, "after");
}

TEST_F(Records, KumaPdRecordsBackgroundTimesIndicesAndCounts) {
  m94info.difcode = 8;
  Zakladd& z = zakladd;
  z.DirCosOn = 0;
  z.AttFactor = 10.f;
  z.TimeLast = 0.f;
  // -9999 marks scan parameters not yet read. The "p scan parameters" line of the text has to fill
  // them before the first reflection, otherwise the reader returns 4, as the later case shows.
  z.ScanA = z.ScanB = z.ScanC = -9999.f;
  std::string s30 = "s";
  for (int i = 0; i < 30; i++) s30 += " 5";
  const std::string head = "p scan parameters sc s 2.0 sc w 0.8 0.35 1.0\np mo b 0.5\n";
  // Index 1.0005 is near enough to 1 to be rounded, 1.002 in record 3 is not. The two "s" lines of
  // record 1 hold 30 counts each and must add up to one profile of 60 points.
  open(head + "# 1 1.0005 2 3 xx ft 1 2 3 0.5\ny 0 0 0 23 59 30 0 0 0 30 0\nz 10 20 0 30\n" + s30 + "\n" + s30 +
       "\nQ end\n" + "r 2 1 0 0 xx ok 7 100\nz 10 20 0 30\ns 1 2 3\n" +
       "# 3 1.002 0 0 xx ok 1 2 3 0.5\nz 10 20 0 30\ns 1\n" + "# 4 1 0 0 xx ok 1 2 3 0.5\nz 10 20 0 30\ns\nq\n");
  ASSERT_EQ(next(), 0);
  const M95refl& r = m95refl;
  EXPECT_EQ(r.RefNo95, 1);
  EXPECT_EQ(r.Ih95(1), 1);
  EXPECT_EQ(prfr.NPrf, 60);
  EXPECT_EQ(prfr.NPrfBkg, 10);
  EXPECT_FLOAT_EQ(prfr.PrfScale, 2.f * 0.5f * 60.f * 10.f);  // "ft": times the attenuation
  // 23:59:30 to 00:00:30: one minute, the record in its middle
  EXPECT_NEAR(r.Time95, 1.f / 120.f, 1e-6);
  EXPECT_NEAR(z.TimeLast, 1.f / 60.f, 1e-6);
  // 2 theta 20 and ScanC 1: the range theta -/+ 0.5 (A + B tan theta) about theta 10
  const float w = 0.5f * (0.8f + 0.35f * std::tan(10.f * kPiF / 180.f));
  EXPECT_FLOAT_EQ(r.Ang95(4), 10.f);
  EXPECT_NEAR(prfr.PrfLimA(1), 10.f - w, 1e-4);
  EXPECT_NEAR(prfr.PrfLimB(2), 10.f + w, 1e-4);
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(r.RefNo95, 2);
  // The "r" line brings its own intensity, 100, and sigma is its square root, 10. The counts 1, 2,
  // 3 of its "s" line do not replace it.
  EXPECT_FLOAT_EQ(r.Ri95, 100.f);
  EXPECT_FLOAT_EQ(r.Rs95, 10.f);
  EXPECT_FLOAT_EQ(prfr.PrfScale, 120.f);
  // A reflection that can't be transformed is reported and passed over but doesn't end the
  // reading: the next call delivers record 4.
  EXPECT_EQ(next(), 5);
  EXPECT_NE(console().find("the reflection (1.002,0,0) couldn't be transformed"), std::string::npos);
  // No profile counts: I and sigma 0, so the driver drops the record.
  ASSERT_EQ(next(), 0);
  EXPECT_EQ(r.RefNo95, 4);
  EXPECT_FLOAT_EQ(r.Rs95, 0.f);
  EXPECT_EQ(next(), 2);
  unitclose(DataUnit);
  // A reflection before the scan parameters, and a profile over 100 points.
  resetkumapdreader();
  z.ScanA = -9999.f;
  open("# 1 1 0 0 xx ok 1 2 3 0.5\n");
  EXPECT_EQ(next(), 4);
  EXPECT_NE(console().find("KUMA - basic information missing"), std::string::npos);
  unitclose(DataUnit);
  units.ErrFlag = 0;
  z.ScanA = 0.8f;
  // Four lines of 30 counts make 120 points, over the limit of 100.
  open(head + "# 1 1 0 0 xx ok 1 2 3 0.5\nz 10 20 0 30\n" + s30 + "\n" + s30 + "\n" + s30 + "\n" + s30 + "\n");
  EXPECT_EQ(next(), 3);
}

TEST_F(Records, KumaPdHeaderWaveLengthRowsAndKappaAngles) {
  open("p wave length wl 0.7 1.0\nu 1 0 0\nu 0 2 0\nj attenuation factor 12.5 alpha 48 beta 1.5\n"
       "u 0 0 4\nu 9 9 9\n");
  ctikumapd();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The wave length is the mean of the two lines with the first weighted twice: (2 * 0.7 + 1.0) /
  // 3 = 0.8.
  EXPECT_NEAR(atomy.LamAve, 0.8f, 1e-6);
  EXPECT_FLOAT_EQ(zakladd.AttFactor, 12.5f);
  EXPECT_FLOAT_EQ(kumaconst.KappaAlpha, 48.f);
  EXPECT_FLOAT_EQ(kumaconst.KappaBeta, 1.5f);
  EXPECT_NEAR(kumaconst.SinA, std::sin(48.0 * kPi / 180.0), 1e-6);
  // UB / lambda: the cell 0.8, 0.4, 0.2 reciprocal -> 1.25, 2.5, 5
  EXPECT_NEAR(zakladd.cell1(1), 0.8f, 1e-5);
  EXPECT_NEAR(zakladd.cell1(2), 0.4f, 1e-5);
  EXPECT_NEAR(zakladd.cell1(3), 0.2f, 1e-5);
  EXPECT_EQ(zakladd.ProfPresent, 1);
  // Reading the header marks the scan parameters as unread again, so values from an earlier file
  // can't be used for this one.
  EXPECT_FLOAT_EQ(zakladd.ScanC, -9999.f);
  unitclose(DataUnit);
  // A fourth "u" line before the header is complete is passed over.
  open("u 1 0 0\nu 0 2 0\nu 0 0 4\nu 7 7 7\nj x\np wave length wl 1 1\n");
  ctikumapd();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_NEAR(zakladd.cell1(3), 0.25f, 1e-5);
}

TEST_F(Records, KumaPdHeaderCellAgreesWithGemmi) {
  datredtest::writebytes("data.txt", datredtest::fixture("datred/src.dca"));
  ASSERT_EQ(unitopen(DataUnit, "data.txt", UnitForm::Formatted, "old"), UnitOk);
  ctikumapd();
  ASSERT_EQ(units.ErrFlag, 0);
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/datred_sources_gemmi.txt");
  std::string name;
  double cell[6] = {};
  for (std::string line; std::getline(f, line);) {
    std::istringstream in(line);
    in >> name;
    if (name != "kumapd") continue;
    for (double& c : cell) in >> c;
    break;
  }
  // If the row is missing, name holds that of the last row and cell is still zero. This stops the
  // test before the comparison with those zeros.
  ASSERT_EQ(name, "kumapd");
  for (int i = 0; i < 6; i++) EXPECT_NEAR(zakladd.cell1(i + 1), cell[i], 1e-4) << i;
}

// The ".sum" file of a first import into a structure with two modulation vectors.
TEST_F(Records, KumaCcdVectorOfTheFileFindsItsSatelliteRow) {
  modul.NDim = 5;
  modul.NDimI = 2;
  modul.NDimQ = 25;
  zakladd.qvec1(1, 1) = 0.3f;
  zakladd.qvec1(2, 2) = 0.2f;
  // Only the last extension is replaced, so "crystal.a.hkl" leads to "crystal.a.sum". The blank
  // line between the matrix rows must be passed over.
  zakladd.DataFile = tofield("crystal.a.hkl", 256);
  datredtest::writebytes("crystal.a.sum", "   U - MATRIX:\n  0.1 0 0\n\n  0 0.1 0\n  0 0 0.1\n"
                                           "WAVELENGTH (ANG): A1 0.5\n"
                                           "Incommensurate integration: q =  0.3 x y  0 x y 0 x y\n");
  // The script lambdas capture nothing, so what they record has to live in static storage.
  static std::string first;
  dllscriptcall([] {
    first = edwstringquest(1);
    const float q2[3] = {0.f, 0.2f, 0.f};
    fequestrealaedwopen(2, q2, 3, false, false);
    pressbutton("Ok");
  });
  ctikumaccd();
  const std::string out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  EXPECT_EQ(out.find("deviates"), std::string::npos) << out;
  EXPECT_NEAR(atomy.LamAve, 0.5f, 1e-6);
  EXPECT_NEAR(zakladd.cell1(1), 5.f, 1e-4);  // 0.1 / 0.5 reciprocal
  // The file has one satellite index and the structure two vectors. The file's q equals the first,
  // so the fourth row picks the first satellite index.
  const int want[5] = {0, 0, 0, 1, 0};
  // IndTrans is a flat 5 x 5 matrix stored by columns: the fourth row is at 4, 9, 14, 19, 24, and
  // the 1 is expected at 19. The diagonal checked next is at 1, 7, 13.
  for (int j = 1; j <= 5; j++) EXPECT_EQ(zakladd.IndTrans((j - 1) * 5 + 4), want[j - 1]) << j;
  for (int i = 1; i <= 3; i++) EXPECT_EQ(zakladd.IndTrans((i - 1) * 5 + i), 1) << i;
  EXPECT_EQ(std::string(zakladd.RecFormat.substr(0, 3)), "(4i");
  EXPECT_FALSE(first.empty());
}

std::string header, row;
TEST_F(Records, KumaCcdDeviatingTransformationAsksAndNoEndsTheImport) {
  modul.NDim = 5;
  modul.NDimI = 2;
  modul.NDimQ = 25;
  zakladd.qvec1(1, 1) = 0.3f;
  zakladd.qvec1(2, 2) = 0.2f;
  zakladd.DataFile = tofield("c.hkl", 256);
  datredtest::writebytes("c.sum", "   U - MATRIX:\n  0.1 0 0\n  0 0.1 0\n  0 0 0.1\nWAVELENGTH (ANG): A1 0.5\n"
                                  "Incommensurate integration: q =  0.31 x y  0 x y 0 x y\n");
  dllscriptcall([] {
    const float q[3] = {0.3f, 0.f, 0.f}, q2[3] = {0.f, 0.2f, 0.f};
    fequestrealaedwopen(1, q, 3, false, false);
    fequestrealaedwopen(2, q2, 3, false, false);
    pressbutton("Ok");
    // The inner script is for the question that follows the first dialog, so it is set only after
    // "Ok" has been pressed. It copies the texts before answering "No", while the question still
    // shows them.
    dllscriptcall([] {
      header = usedpart(infow.TextInfo(1));
      row = usedpart(infow.TextInfo(6));
      pressbutton("No");
    });
  });
  ctikumaccd();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(header, "The transformation matrix 4d->5d deviates");
  // The fourth row: the rest of q after q1, and the first satellite index.
  EXPECT_EQ(row, "  0.0100  0.0000  0.0000  1.0000  0.0000");
  // Ending the import at the question must still close the ".sum" file.
  EXPECT_FALSE(unitopened(70));
}

TEST_F(Records, KumaCcdWithoutWaveLengthEndsAFirstImport) {
  zakladd.DataFile = tofield("c.hkl", 256);
  // The line is labelled "B1", not "A1" as in the tests above, so its value is not taken as the
  // wave length.
  datredtest::writebytes("c.sum", "   UB - MATRIX:\n 0.1 0 0\n 0 0.1 0\n 0 0 0.1\nWAVELENGTH (ANG): B1 0.5\n");
  ctikumaccd();
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("Information about wavelength not found."), std::string::npos) << out;
}

class Monstrum : public Records {
 protected:
  // The dialog taken with Ok, the cell question with Yes.
  void run(int code) {
    m94info.difcode = code;
    zakladd.DataFile = tofield("d.col", 256);
    dllscriptcall([] {
      pressbutton("Ok");
      dllscriptcall([] { pressbutton("Yes"); });
    });
    ctimonstrum();
  }
};

TEST_F(Monstrum, D9MatrixIsTurnedIntoTheProgramsAxes) {
  // The last element is 10 because rows 1 to 9 in sequence would be singular; with 10 the
  // determinant is -3.
  datredtest::writebytes("d.ubm", "wavelength is 0.8400\nfinal orientation [ub] matrix\n---\n1 2 3\n4 5 6\n7 8 10\n");
  run(5);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The rows become minus the second, the first, and minus the third. Because every element
  // differs, a swapped row or a lost sign is visible at once.
  const float want[3][3] = {{-4, -5, -6}, {1, 2, 3}, {-7, -8, -10}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_FLOAT_EQ(ormat.UB(i + 1, j + 1), want[i][j]) << i << j;
  EXPECT_NEAR(atomy.LamAve, 0.84f, 1e-6);
  EXPECT_FLOAT_EQ(zakladd.AngSense(3), -1.f);
  // The .ubm stays; the .mat written now is newer and holds the instrument's matrix.
  EXPECT_TRUE(fs::exists("d.ubm"));
  const std::vector<std::string> mat = datredtest::lines(datredtest::readbytes("d.mat"));
  ASSERT_GE(mat.size(), 4u);
  // The file keeps the matrix before the turn. If it held the turned one, reading it again would
  // turn it a second time.
  EXPECT_EQ(mat[0], "  1.000000  2.000000  3.000000");
  EXPECT_EQ(mat[3], "  0.84000 0 0");
}

// The instrument's .ubm counts until an edited .mat is newer; it is never removed.
TEST_F(Monstrum, D9TakesTheNewerOfUbmAndMat) {
  const std::string ubm = "wavelength is 0.8400\nfinal orientation [ub] matrix\n---\n1 0 0\n0 1 0\n0 0 1\n";
  const std::string mat = "  0.100000  0.000000  0.000000\n  0.000000  0.100000  0.000000\n"
                          "  0.000000  0.000000  0.100000\n  1.20000 0 0\n";
  for (bool matnewer : {false, true}) {
    SCOPED_TRACE(matnewer ? ".mat newer" : ".ubm newer");
    // Both files are written anew in each round, because run() itself writes "d.mat".
    datredtest::writebytes("d.ubm", ubm);
    datredtest::writebytes("d.mat", mat);
    const auto now = fs::last_write_time("d.ubm");
    // Files written one after the other can carry the same time, so one is set back a full hour.
    // The wave lengths 0.84 and 1.2 then tell which file was read.
    fs::last_write_time(matnewer ? "d.ubm" : "d.mat", now - std::chrono::hours(1));
    run(5);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    EXPECT_NEAR(atomy.LamAve, matnewer ? 1.2f : 0.84f, 1e-6);
    EXPECT_TRUE(fs::exists("d.ubm"));
  }
}

TEST_F(Monstrum, MatFileRoundTripAndKappaGeometry) {
  const std::string mat = "  0.100000  0.000000  0.000000\n  0.000000  0.200000  0.000000\n"
                          "  0.000000  0.000000  0.250000\n  0.55000 1 2\n   1   1   1\n  -2   0   3\n";
  datredtest::writebytes("d.mat", mat);
  // A Hasylab import never reads .ubm.
  datredtest::writebytes("d.ubm", "wavelength is 9.9\nfinal orientation [ub] matrix\n---\n1 0 0\n0 1 0\n0 0 1\n");
  run(6);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The comparison is byte by byte, so column widths, decimals and the standards must be written
  // back exactly as they were read.
  EXPECT_EQ(datredtest::readbytes("d.mat"), mat);
  EXPECT_EQ(zakladd.NStd, 2);
  EXPECT_EQ(zakladd.StdInd(1, 2), -2);
  EXPECT_EQ(zakladd.NSkipAfter, 2);
  EXPECT_EQ(zakladd.KappaData, 1);
  EXPECT_NEAR(atomy.LamAve, 0.55f, 1e-6);
  // The kappa axis angle is 60 degrees: the sine is sqrt(0.75) and the squared cosine 0.25.
  EXPECT_NEAR(zakladd.SinAlpha, std::sqrt(0.75f), 1e-6);
  EXPECT_NEAR(zakladd.CosAlpha2, 0.25f, 1e-6);
  // Code 6 takes the second file row with its sign kept, whereas code 5 above negates it. The
  // third row is negated in both.
  EXPECT_FLOAT_EQ(ormat.UB(1, 2), 0.2f);
  EXPECT_FLOAT_EQ(ormat.UB(2, 1), 0.1f);
  EXPECT_FLOAT_EQ(ormat.UB(3, 3), -0.25f);
  // Esc ends the import.
  m94info.difcode = 6;
  dllscriptcall([] { key(KeyEsc); });
  ctimonstrum();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(datredtest::readbytes("d.mat"), mat);
}

// A damaged .mat or .ubm is named with its record; the blank matrix of the dialog is then
// refused as singular, and neither file is written over.
TEST_F(Monstrum, DamagedMatrixFilesAreNamedAndKept) {
  struct Case {
    int code;
    const char* file;
    const char* text;
    const char* record;
  };
  // In the first case the byte stands inside a number; the literal is split so that the "4" isn't
  // taken into the hex escape. In the second, row two is a multiple of row one, which can be known
  // only after the third row, so that record is named. In the third the wave length is 0.
  const Case cases[] = {
      {6, "d.mat", "0.1 0 0\n0 0.1 0.02\xe0" "4\n0 0 0.1\n0.55 0 1\n", "0 0.1 0.02"},
      {6, "d.mat", "0.1 0 0\n0.2 0 0\n0 0 0.1\n0.55 0 1\n", "0 0 0.1"},
      {6, "d.mat", "0.1 0 0\n0 0.1 0\n0 0 0.1\n0 0 1\n", "0 0 1"},
      {5, "d.ubm", "final orientation [ub] matrix\nfinal orientation [ub] matrix\n---\n1 0 0\n0 1 0\n0 0 1\n", "0 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove("d.mat");
    fs::remove("d.ubm");
    datredtest::writebytes(c.file, c.text);
    m94info.difcode = c.code;
    zakladd.DataFile = tofield("d.col", 256);
    // No second script is needed: the blank matrix is refused before a cell question could come.
    dllscriptcall([] { pressbutton("Ok"); });
    ctimonstrum();
    const std::string out = console();
    EXPECT_EQ(units.ErrFlag, 1) << out;
    EXPECT_NE(out.find("READING ERROR"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("File name : ") + c.file), std::string::npos) << out;
    EXPECT_NE(out.find(c.record), std::string::npos) << out;
    EXPECT_NE(out.find("the orientation matrix is singular"), std::string::npos) << out;
    EXPECT_EQ(datredtest::readbytes(c.file), c.text);
    // A refused ".ubm" must not leave a new "d.mat" behind.
    EXPECT_EQ(fs::exists("d.mat"), std::string(c.file) == "d.mat");
  }
}

TEST_F(Monstrum, StandardFieldsFollowTheirNumberAndADamagedMatOpensBlank) {
  datredtest::writebytes("d.mat", "0.1 0 0\n0 x 0\n");
  m94info.difcode = 6;
  zakladd.DataFile = tofield("d.raw", 256);
  static std::string row1;
  static int shown[10];
  dllscriptcall([] {
    // findedw gives a position among all fields, while the quest functions count from the first
    // field of the dialog, hence the subtraction of EdwFr and the 1.
    row1 = edwstringquest(findedw("Orientation matrix: %1st row") - edw.EdwFr + 1);
    const int n = findedw("%Number of standard reflections");
    click(edw.EdwXMin(n), edw.EdwXMax(n), edw.EdwYMin(n), edw.EdwYMax(n));
    // Each step is a script of its own, so the dialog can act on the click before keys arrive, and
    // on the Tab that leaves the field before the states are read.
    dllscriptcall([] {
      key(KeyEnd);
      key(KeyBackspace);
      type("3");
      key(KeyTab);
      dllscriptcall([] {
        for (int s = 0; s < 10; s++) shown[s] = edwstatequest(findedw("#" + std::to_string(s + 1)) - edw.EdwFr + 1);
        key(KeyEsc);
      });
    });
  });
  ctimonstrum();
  EXPECT_EQ(units.ErrFlag, 1);
  // The first row of the file was readable, but the damage in the second makes the whole matrix
  // blank, not just the rows after it.
  EXPECT_EQ(usedpart(row1), "");
  for (int s = 0; s < 10; s++) EXPECT_EQ(shown[s] == 1, s < 3) << s;
}

}  // namespace
