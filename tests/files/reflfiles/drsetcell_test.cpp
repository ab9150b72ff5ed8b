// Cell metrics of the current phase from the cells of the data collection.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/reflfiles/drsetcell.h"
#include "files/reflfiles/zakladd.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

// Checks the cell metrics that drsetcell derives. Each test resets the global blocks zakladd and
// metrics, puts three cells into zakladd, calls drsetcell and reads the result from metrics, so
// the resets must come before the cells are set. One test compares with numbers worked out by
// hand, the other with a reference table that readref loads as key and values. A missing table
// gives an empty map rather than an error.
std::map<std::string, std::vector<double>> readref() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/m41_drsetcell.txt");
  std::map<std::string, std::vector<double>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    double v;
    while (s >> v) out[key].push_back(v);
  }
  return out;
}

// Gives all three cells the same six values, narrowed to float. The vector is indexed without a
// check, so it must hold at least six numbers.
void setcells(const std::vector<double>& c) {
  for (int i = 1; i <= 6; i++)
    zakladd.cell1(i) = zakladd.cell2(i) = zakladd.cell3(i) = static_cast<float>(c[i - 1]);
}

TEST(Drsetcell, CubicCellByHand) {
  resetzakladd();
  resetmetrics();
  metrics.KPhase = 2;
  setcells({10, 10, 10, 90, 90, 90});
  // Only the second cell differs, which shows that each part gets its metrics from its own cell.
  zakladd.cell2(1) = 20.f;
  drsetcell();
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++)
      EXPECT_NEAR(metrics.OrthoMat(i, j, 1, 2), i == j ? 10.f : 0.f, 1e-5f);
  EXPECT_NEAR(metrics.CellVolume(1, 2), 1000.f, 1e-3f);
  // For right angles the square terms are 1/(4a²), here 1/(4·100) = 0.0025, and the three cross
  // terms vanish. With a = 20 the same rule gives 1/1600 = 0.000625.
  for (int k = 1; k <= 6; k++) EXPECT_NEAR(metrics.SinThLCoef(k, 1, 2), k <= 3 ? 0.0025f : 0.f, 1e-8f);
  EXPECT_NEAR(metrics.SinThLCoef(1, 2, 2), 0.000625f, 1e-8f);  // a = 20 in the second part
  EXPECT_NEAR(metrics.MetricRec(1, 1, 1, 2), 0.01f, 1e-7f);
  EXPECT_EQ(metrics.CellVolume(1, 1), 0.f);  // other phases untouched
}

TEST(Drsetcell, TriclinicCellAgainstGemmi) {
  const auto ref = readref();
  // Stops here when the table was not found; otherwise ref.at would throw further down.
  ASSERT_EQ(ref.count("volume"), 1u);
  resetzakladd();
  resetmetrics();
  setcells(ref.at("cell"));
  drsetcell();
  for (int ip = 1; ip <= 3; ip++)
    for (int k = 1; k <= 6; k++) {
      EXPECT_NEAR(metrics.CellRec(k, ip, 1), ref.at("rec")[k - 1], 2e-6);
      EXPECT_NEAR(metrics.SinThLCoef(k, ip, 1), ref.at("coef")[k - 1], 1e-8);
    }
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      // The table keeps matrices row by row from index 0: i = 2, j = 3 gives 5.
      const int rc = (i - 1) * 3 + j - 1;
      EXPECT_NEAR(metrics.OrthoMat(i, j, 1, 1), ref.at("ortho")[rc], 2e-5);
      EXPECT_NEAR(metrics.MetricDir(i, j, 1, 1), ref.at("gdir")[rc], 1e-4);
      EXPECT_NEAR(metrics.MetricRec(i, j, 1, 1), ref.at("grec")[rc], 1e-7);
    }
  EXPECT_NEAR(metrics.CellVolume(1, 1), ref.at("volume")[0], 2e-3);
}

}  // namespace
