// The supercell search: the sublattice matrices of index 2 to 6, the orthorhombic cell of a
// C-centred lattice found from its primitive Niggli cell (spglib), and the cubic start cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "datred/sgtest/drsgtestsupercell.h"
#include "platform/blocks/konst.h"
#include "platform/maths/arrays.h"
#include "datred/sgtest_scratch.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

float det3(const float* t) {
  return t[0] * (t[4] * t[8] - t[5] * t[7]) - t[3] * (t[1] * t[8] - t[2] * t[7]) + t[6] * (t[1] * t[5] - t[2] * t[4]);
}

void readcell(const std::string& label, float* c) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_supercell.txt");
  std::string w;
  while (in >> w) {
    float v[6];
    for (float& x : v) in >> x;
    if (w == label) std::copy(v, v + 6, c);
  }
}

}  // namespace

class Supercell : public SgTest {};

TEST_F(Supercell, EverySublatticeOnce) {
  const int count[5] = {7, 13, 35, 31, 91};
  for (int n = 2; n <= 6; ++n) {
    const auto t = drsupercellmatrices(n);
    EXPECT_EQ(int(t.size()), count[n - 2]) << n;
    std::set<std::array<float, 9>> distinct(t.begin(), t.end());
    EXPECT_EQ(distinct.size(), t.size()) << n;
    for (const auto& m : t) {
      EXPECT_FLOAT_EQ(det3(m.data()), float(n));
      EXPECT_EQ(m[3] + m[6] + m[7], 0.f);  // lower triangular
    }
  }
}

TEST_F(Supercell, CentredOrthorhombicFromItsPrimitiveCell) {
  float prim[6], conv[6];
  readcell("primitive", prim);
  readcell("conventional", conv);
  const auto list = drsupercellcandidates(prim);
  ASSERT_FALSE(list.empty());
  const SupercellCandidate& c = list[0];
  EXPECT_EQ(c.key, -10 * (3 + 1) + 2);
  float len[3] = {c.cell[0], c.cell[1], c.cell[2]};
  std::sort(len, len + 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(len[i], conv[i], 1e-3f);
    EXPECT_NEAR(c.cell[3 + i], 90.f, 1e-2f);
  }
  float b3[9];
  matblock3(c.tr, b3, 3);
  EXPECT_NEAR(std::fabs(det3(b3)), 2.f, 1e-4f);
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].key, list[i].key);
  const std::string row = drsupercellrow(c, 4.75657f * 4.75657f * 10.6f * std::sin(112.28578f * kPiF / 180.f));
  EXPECT_EQ(row.substr(42, 3), " | ");
  EXPECT_EQ(row.size(), 57u);
  EXPECT_EQ(row.substr(row.find('*') - 1, 2), "2*") << row;

  // Without a choice ("continue with the basic cell" preselected) nothing changes.
  float cell[6], tr[9];
  std::copy(prim, prim + 6, cell);
  unitmat(tr, 3);
  drsgtestsupercell(cell, tr);
  EXPECT_TRUE(std::equal(cell, cell + 6, prim));
  EXPECT_EQ(tr[0] + tr[4] + tr[8], 3.f);
}

TEST_F(Supercell, CubicStartCellHasNone) {
  float cell[6] = {8.3f, 8.3f, 8.3f, 90.f, 90.f, 90.f}, tr[9];
  unitmat(tr, 3);
  EXPECT_TRUE(drsupercellcandidates(cell).empty());
  drsgtestsupercell(cell, tr);
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("INFORMATION"), std::string::npos);
  EXPECT_NE(out.find("No supercell having a higher cell symmetry has been found."), std::string::npos);
  EXPECT_EQ(cell[0], 8.3f);
}
