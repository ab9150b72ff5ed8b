// Peak tables written by another program's rules (tools/ref/peaktables.py, cctbx cells in a
// random orientation): vectors and matrix rows read back, the record layout written, the
// angles of a peak and the limit of the held list.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"

using namespace vorn;

namespace {

// A file that cannot be opened gives an empty list, not an error, so a caller that indexes the
// lines depends on the file being there.
std::vector<std::string> readlines(const std::string& name) {
  std::ifstream f(std::string(VORN_TEST_DATA) + "/" + name);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

// Reference lines of one kind: the numbers after the kind word.
std::vector<std::vector<double>> ref(const std::string& kind) {
  std::vector<std::vector<double>> v;
  for (const auto& l : readlines("ref/peaktables_cctbx.txt")) {
    std::istringstream s(l);
    std::string k;
    s >> k;
    // The whole first word is compared, so "tab" does not also collect the "tabub" lines.
    if (k != kind) continue;
    v.emplace_back();
    // Reading stops at the first word that is not a number; what follows it on the line is
    // dropped.
    for (double x; s >> x;) v.back().push_back(x);
  }
  return v;
}

TEST(KumaTable, PeaksAndMatrixRowsReadBack) {
  const auto lines = readlines("diffractometer/peaks.tab");
  const auto peaks = ref("tab"), rows = ref("tabub");
  // Fatal, because the loop below indexes twelve reference rows.
  ASSERT_EQ(peaks.size(), 12u);
  EXPECT_EQ(std::stoi(lines[0]), 12);
  for (int i = 0; i < 12; i++) {
    float x4[4];
    int inten = -1;
    ASSERT_TRUE(kumapeakread(lines[1 + i], x4, inten)) << lines[1 + i];
    // The table holds the vectors multiplied by KumaLambda, the reference without it. Elements 1
    // to 3 of a reference row are the vector and element 4 the intensity.
    for (int k = 0; k < 3; k++) EXPECT_NEAR(x4[k] / KumaLambda, peaks[i][1 + k], 1e-6) << i;
    const double len = std::hypot(peaks[i][1], peaks[i][2], peaks[i][3]);
    EXPECT_NEAR(x4[3] / KumaLambda, len, 1e-6);
    EXPECT_EQ(inten, static_cast<int>(peaks[i][4]));
    // Written again: 101 columns, the intensity right-justified in 85-95, read back alike.
    const std::string w = kumapeakwrite(x4, inten, 0);
    EXPECT_EQ(w.size(), 101u);
    // Offset 84 counts from zero, hence column 85; the six columns after the intensity hold the
    // last argument, here 0.
    EXPECT_EQ(std::stoi(w.substr(84, 11)), inten);
    EXPECT_EQ(w.substr(95, 6), "     0");
    float y4[4];
    int j = 0;
    ASSERT_TRUE(kumapeakread(w, y4, j));
    for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(y4[k], x4[k]);
  }
  // The first record of each pair of the orientation block.
  for (int r = 0; r < 3; r++) {
    float row[3];
    ASSERT_TRUE(kumarowread(lines[13 + 2 * r], row));
    for (int k = 0; k < 3; k++) EXPECT_NEAR(row[k] / KumaLambda, rows[r][1 + k], 1e-6);
  }
  // Implied decimals: a field without a point carries 11 decimals.
  float x4[4];
  int inten = 0;
  // Nine blanks and twelve digits fill the first 21 columns, 63 blanks the other three number
  // fields, then 11 and 6 columns make up 101. 250000000000 with 11 decimals is 2.5, and a blank
  // field reads as 0.
  const std::string implied = std::string(21 - 12, ' ') + "250000000000" + std::string(63, ' ') + "         42     0";
  ASSERT_TRUE(kumapeakread(implied, x4, inten));
  EXPECT_FLOAT_EQ(x4[0], 2.5f);
  EXPECT_EQ(x4[1], 0.f);
  EXPECT_EQ(inten, 42);
  // Padded to the full 101 columns, so the letter in the number is what causes the refusal, not a
  // short record.
  EXPECT_FALSE(kumapeakread("  0.1x" + std::string(95, ' '), x4, inten));
}

TEST(BrukerP4p, MatrixRowsAndPeaks) {
  const auto peaks = ref("p4p"), rows = ref("p4pub");
  int npeak = 0, nrow = 0;
  for (const auto& l : readlines("diffractometer/peaks.p4p")) {
    int r = 0, inten = 0;
    float row[3], x[3];
    const int kind = p4pline(l, r, row, x, inten);
    // The result tells the record's kind: 1 a matrix row, 2 a peak, 0 a record of neither kind, -1
    // one that cannot be read.
    ASSERT_GE(kind, 0) << l;
    if (kind == 1) {
      // The row number r counts from 1. Unlike the table above, these values compare without
      // KumaLambda.
      for (int k = 0; k < 3; k++) EXPECT_NEAR(row[k], rows[r - 1][1 + k], 1e-7);
      ++nrow;
    } else if (kind == 2) {
      const auto& p = peaks[npeak];
      for (int k = 0; k < 3; k++) EXPECT_NEAR(x[k], p[1 + k], 1e-6) << npeak;
      EXPECT_EQ(inten, static_cast<int>(p[4]));
      ++npeak;
    }
  }
  EXPECT_EQ(nrow, 3);
  EXPECT_EQ(npeak, 12);
  int r = 0, inten = 0;
  float row[3], x[3];
  EXPECT_EQ(p4pline("REF1K 1 1 2 3 4 5 6 7 8 9 1o 11 12 13 14", r, row, x, inten), -1);
  EXPECT_EQ(p4pline("ORT2 0.1 zz 0.3", r, row, x, inten), -1);
  EXPECT_EQ(p4pline("CELL 1 2 3", r, row, x, inten), 0);
}

TEST(PeakList, AnglesCosinesAndLimit) {
  // The list is shared by the whole program; emptied here, it numbers the four peaks below from 1.
  drpeaks.NPeak = 0;
  const float l = 1.f / KumaLambda;  // sin(theta) = 1/2
  const float v[4][4] = {{0, 0, -l, 0}, {0, l, 0, 0}, {l, 0, 0, 0}, {0, 0, l, 0}};
  for (const auto& x : v) ASSERT_TRUE(drpeakadd(x, 10, nullptr));
  drpeakderived();
  struct Want {
    float theta, elevation, azimuth;
  };
  // With theta 30 the second angle is 60. Elevation has the opposite sign to the third component:
  // (0, 0, -l) gives +90. Azimuth is 0 along +y and 270 along +x, and at both poles, where it has
  // no direction of its own, 90 is expected.
  const Want want[4] = {{30.f, 90.f, 90.f}, {30.f, 0.f, 0.f}, {30.f, 0.f, 270.f}, {30.f, -90.f, 90.f}};
  for (int i = 1; i <= 4; i++) {
    EXPECT_NEAR(drpeaks.PeakAngles(1, i), want[i - 1].theta, 1e-4);
    EXPECT_NEAR(drpeaks.PeakAngles(2, i), 2 * want[i - 1].theta, 1e-4);
    EXPECT_NEAR(drpeaks.PeakAngles(3, i), want[i - 1].elevation, 1e-4) << i;
    EXPECT_NEAR(drpeaks.PeakAngles(4, i), want[i - 1].azimuth, 1e-4) << i;
    EXPECT_NEAR(drpeaks.PeakLen(i), l, 1e-5);
    EXPECT_EQ(drpeaks.PeakState(i), 1);
    EXPECT_EQ(drpeaks.PeakIndexed(i), 0);
    // The diagonal holds 0, not the 1 of a vector with itself.
    EXPECT_EQ(drpeaks.cosine(i, i), 0.f);
  }
  EXPECT_NEAR(drpeaks.cosine(1, 4), -1.f, 1e-6);
  EXPECT_NEAR(drpeaks.cosine(4, 1), -1.f, 1e-6);
  EXPECT_NEAR(drpeaks.cosine(2, 3), 0.f, 1e-6);
  // The list holds 2000 peaks; the next is refused and the count stays.
  while (drpeaks.NPeak < MaxPeaks) ASSERT_TRUE(drpeakadd(v[1], 1, nullptr));
  EXPECT_FALSE(drpeakadd(v[1], 1, nullptr));
  EXPECT_EQ(drpeaks.NPeak, MaxPeaks);
  drpeaks.NPeak = 0;
}

}  // namespace
