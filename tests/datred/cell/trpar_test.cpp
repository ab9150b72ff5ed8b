// Cell routines of data reduction: transformations against cctbx, the cell lines, the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/cell/cellinfo.h"
#include "datred/cell/kopcltr.h"
#include "datred/cell/trpar.h"
#include "platform/maths/arrays.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/output/listingwindow.h"

using namespace vorn;

namespace {

// The dimensions live in the global modul, which outlasts a test, so it is reset on both sides: a
// test that calls dim() would otherwise hand its dimension to the next one.
class Trpar : public ::testing::Test {
 protected:
  void SetUp() override { resetmodul(); }
  void TearDown() override { resetmodul(); }
  // Keeps the three counts in step: dim(5) gives NDimQ 25 and NDimI 2.
  void dim(int n) {
    modul.NDim = n;
    modul.NDimQ = n * n;
    modul.NDimI = n - 3;
  }
};

// Random integer matrices: cells and modulation vectors as cctbx transforms them; the
// accumulated transformation carries T in its upper-left block.
TEST_F(Trpar, IntegerTransformationsAgreeWithCctbx) {
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/trparq.txt");
  ASSERT_TRUE(f.good());
  int ncase = 0;
  for (std::string line; std::getline(f, line);) {
    std::istringstream in(line);
    int ndim;
    in >> ndim;
    float cell[6], t[9], q[9] = {}, qone[3], want[6], wq[6];
    for (float& v : cell) in >> v;
    for (float& v : t) in >> v;
    // A line holds two modulation vectors whatever ndim is; the ones beyond ndim - 3 serve to show
    // that trparq leaves them alone.
    for (int i = 0; i < 6; i++) in >> q[i];
    for (float& v : want) in >> v;
    for (float& v : wq) in >> v;
    ASSERT_FALSE(in.fail()) << line;
    dim(ndim);
    const int d = ndim - 3;
    copyvek(q, qone, 3);
    float q0[9];
    copyvek(q, q0, 9);
    // A start transformation of 2 on the diagonal, so the product is seen.
    float trall[36] = {};
    // The step ndim + 1 walks the diagonal of the packed matrix: elements 0, 5, 10 and 15 for ndim
    // 4.
    for (int i = 0; i < ndim; i++) trall[i * (ndim + 1)] = 2.f;
    trparq(t, cell, q, qone, trall);
    // The tolerance is relative above 1 and absolute below, so an angle of 90 may be off by 0.018.
    for (int i = 0; i < 6; i++) EXPECT_NEAR(cell[i], want[i], 2e-4 * std::max(1.f, std::fabs(want[i]))) << ncase << " " << i;
    for (int v = 0; v < 2; v++)
      for (int i = 0; i < 3; i++) {
        // With ndim 4, d is 1: vector 0 is compared with the reference and vector 1 with its
        // input.
        const float expect = v < d ? wq[3 * v + i] : q0[3 * v + i];
        EXPECT_NEAR(q[3 * v + i], expect, 1e-4) << ncase << " vector " << v;
      }
    // qone follows the basis only when there is exactly one modulation vector; for d of 0 or 2 it
    // keeps its starting value.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(qone[i], d == 1 ? wq[i] : q0[i], 1e-4);
    for (int i = 0; i < ndim; i++)
      for (int j = 0; j < ndim; j++) {
        // Starting from twice the identity, the product is 2T in the upper-left block, 2 on the
        // remaining diagonal and 0 elsewhere. T is packed by columns in threes, trall in steps of
        // ndim.
        const float expect = i < 3 && j < 3 ? 2.f * t[i + 3 * j] : (i == j ? 2.f : 0.f);
        EXPECT_NEAR(trall[i + ndim * j], expect, 1e-6) << ncase;
      }
    ncase++;
  }
  // A truncated reference file would otherwise pass with fewer cases compared.
  EXPECT_EQ(ncase, 40);
}

TEST_F(Trpar, UnitAndDoublingMatrices) {
  float cell[6] = {5.f, 6.f, 7.f, 80.f, 95.f, 100.f};
  float unit[9], trall[9];
  unitmat(unit, 3);
  unitmat(trall, 3);
  trpar(unit, cell, trall);
  const float start[6] = {5.f, 6.f, 7.f, 80.f, 95.f, 100.f};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(cell[i], start[i], 1e-4);
  for (int i = 0; i < 9; i++) EXPECT_EQ(trall[i], unit[i]);
  float dbl[9];
  unitmat(dbl, 3);
  dbl[0] = 2.f;
  // Cell and trall carry over from the unit step, which left both as they were, so only a and
  // trall[0] may double here.
  trpar(dbl, cell, trall);
  EXPECT_NEAR(cell[0], 10.f, 1e-4);
  for (int i = 1; i < 6; i++) EXPECT_NEAR(cell[i], start[i], 1e-4);
  EXPECT_EQ(trall[0], 2.f);
}

TEST_F(Trpar, CellLineAndCopy) {
  const float cell[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  EXPECT_EQ(cellinfoline(cell), " 10.0000 10.0000 10.0000  90.000  90.000  90.000    1000.0");
  dim(4);
  float a[16], b[16] = {}, d[6] = {};
  for (int i = 0; i < 16; i++) a[i] = static_cast<float>(i);
  kopcltr(a, b, cell, d);
  for (int i = 0; i < 16; i++) EXPECT_EQ(b[i], a[i]);
  for (int i = 0; i < 6; i++) EXPECT_EQ(d[i], cell[i]);
}

class CellInfo : public dialogtest::DialogTest {};

TEST_F(CellInfo, SecondCellReplacesOnlyTheTransformedLine) {
  const float first[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f}, second[6] = {20.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  cellinfo(first);
  cellinfocont(second);
  // Checked after both calls, so the original cell's lines must survive the second one.
  EXPECT_EQ(std::string(felstshownline(1)), "             Original cell parameters - Volume");
  EXPECT_EQ(std::string(felstshownline(2)), cellinfoline(first));
  EXPECT_EQ(std::string(felstshownline(4)), "            Transformed cell parameters - Volume");
  EXPECT_EQ(std::string(felstshownline(5)), cellinfoline(second));
  EXPECT_NE(cellinfoline(second).find("2000.0"), std::string::npos);
  felstremove();
}

}  // namespace
