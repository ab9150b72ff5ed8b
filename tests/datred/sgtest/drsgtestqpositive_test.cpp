// The standard setting of the test cell and the sign convention of the modulation vector:
// the settings of the crystal systems by hand values, the monoclinic shear search on random
// cells against numpy, and the centring vectors carried along.
#include "datred/sgtest/drsgtestqpositive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "sgtest_steps.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

// modul.NDim has to be set before this call, as it gives the size of the unit matrix. Starting
// from the unit matrix, SgTrMat afterwards holds just the change made by the step under test.
void setcell(const float* c) {
  for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = c[i];
  unitmat(sgtest.SgTrMat.data(), modul.NDim);
}

// SgTrMat's 3 x 3 block (by columns) and its determinant.
float det3(float* m) {
  // m is an output as well: callers go on using the block, and one of them ignores the
  // determinant. Element (row, column) is m[3 * column + row], counted from 0.
  matblock3(sgtest.SgTrMat.data(), m, modul.NDim);
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) + m[6] * (m[1] * m[5] - m[4] * m[2]);
}

bool integral(const float* m) {
  for (int i = 0; i < 9; ++i)
    if (std::fabs(m[i] - std::round(m[i])) > 1e-4f) return false;
  return true;
}

// The volume of a cell.
double volume(const float* c) {
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
  return c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

}  // namespace

class StandardSetting : public SgSteps {};

TEST_F(StandardSetting, CentredCellsOfTheSystems) {
  struct Case {
    const char* what;
    int crsystem, centring;
    float cell[6];
    char lattice;
    int changed;
    float vratio;  // new volume / old
    float vector[3];  // a centring vector of the result (x' = M^-1 x), all 0 for P
  } cases[] = {
      {"monoclinic A becomes C", 3, 2, {5.5f, 7.2f, 9.1f, 90.f, 98.5f, 90.f}, 'C', 0, 1.f, {0.5f, 0.5f, 0.f}},
      {"monoclinic I becomes C", 3, 5, {5.5f, 7.2f, 9.1f, 90.f, 98.5f, 90.f}, 'C', 0, 1.f, {0.5f, 0.5f, 0.f}},
      {"monoclinic F becomes C", 3, 8, {5.5f, 7.2f, 9.1f, 90.f, 98.5f, 90.f}, 'C', 0, 0.5f, {0.5f, 0.5f, 0.f}},
      {"tetragonal F becomes I", 8, 8, {6.f, 6.f, 9.f, 90.f, 90.f, 90.f}, 'I', 0, 0.5f, {0.5f, 0.5f, 0.5f}},
      {"tetragonal C becomes P", 8, 4, {6.f, 6.f, 9.f, 90.f, 90.f, 90.f}, 'P', 0, 1.f, {0.f, 0.f, 0.f}},
      {"reverse rhombohedral becomes obverse", 9, 7, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}, 'R', 1, 1.f,
       {2.f / 3.f, 1.f / 3.f, 1.f / 3.f}},
      {"hexagonal is P", 10, 5, {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f}, 'P', 0, 1.f, {0.f, 0.f, 0.f}},
      {"cubic C becomes P, F stays", 11, 4, {8.f, 8.f, 8.f, 90.f, 90.f, 90.f}, 'P', 0, 1.f, {0.f, 0.f, 0.f}},
      {"cubic F stays", 11, 8, {8.f, 8.f, 8.f, 90.f, 90.f, 90.f}, 'F', 0, 1.f, {0.f, 0.5f, 0.5f}},
  };
  // The lattice vectors of the start centring, in the start cell.
  auto startvectors = [](int centring) -> std::vector<std::array<float, 3>> {
    switch (centring) {
      case 2: return {{0.f, .5f, .5f}};
      case 4: return {{.5f, .5f, 0.f}};
      case 5: return {{.5f, .5f, .5f}};
      case 7: return {{2.f / 3, 1.f / 3, 2.f / 3}, {1.f / 3, 2.f / 3, 1.f / 3}};
      case 8: return {{0.f, .5f, .5f}, {.5f, 0.f, .5f}, {.5f, .5f, 0.f}};
      // Centrings without an entry give no vectors; then only a point with whole coordinates
      // counts as a lattice vector.
      default: return {};
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    sgtest.SgCrSystem = c.crsystem;
    sgtest.SgCentring = c.centring;
    setcell(c.cell);
    int changed = 0;
    char lattice = ' ';
    drsgteststandard(changed, lattice);
    EXPECT_EQ(lattice, c.lattice);
    // The codes are not the same before and after the step. On input 6 and 7 are the two
    // rhombohedral settings and 8 is F; on output there is a single R at 6, and F is 7.
    EXPECT_EQ(std::string("PABCIRFX")[std::size_t(sgtest.SgCentring - 1)], c.lattice);
    EXPECT_EQ(changed, c.changed);
    EXPECT_NEAR(volume(sgtest.SgCell.data()) / volume(c.cell), c.vratio, 1e-4);
    if (c.crsystem >= 2 && c.crsystem <= 4) {
      EXPECT_GE(sgtest.SgCell(5), 90.f);
      EXPECT_NEAR(sgtest.SgCell(4), 90.f, 1e-3f);
      EXPECT_NEAR(sgtest.SgCell(6), 90.f, 1e-3f);
    }
    // The new centring vector is a lattice vector of the start lattice: x = M x'.
    float m[9];
    det3(m);
    // The P cases have no centring vector to check and are skipped.
    if (c.vector[0] + c.vector[1] + c.vector[2] > 0.f) {
      float x[3];
      // For the reverse rhombohedral case M is diag(-1,-1,1), so (2/3,1/3,1/3) becomes
      // (-2/3,-1/3,1/3). Modulo 1 that is (1/3,2/3,1/3), the second of the start vectors.
      for (int i = 0; i < 3; ++i) x[i] = m[i] * c.vector[0] + m[3 + i] * c.vector[1] + m[6 + i] * c.vector[2];
      // This bool hides the char of the same name within the block. It starts true when x is a
      // whole vector; the loop then accepts any x that differs from a start vector by whole
      // numbers.
      bool lattice = std::fabs(x[0] - std::round(x[0])) + std::fabs(x[1] - std::round(x[1])) +
                         std::fabs(x[2] - std::round(x[2])) < 1e-4f;
      for (const auto& v : startvectors(c.centring)) {
        float d = 0.f;
        for (int i = 0; i < 3; ++i) d += std::fabs(x[i] - v[i] - std::round(x[i] - v[i]));
        lattice = lattice || d < 1e-4f;
      }
      EXPECT_TRUE(lattice) << x[0] << " " << x[1] << " " << x[2];
    }
    if (c.crsystem == 9 && c.centring == 7) {
      // A half turn about c, which exchanges the reverse and obverse settings and leaves the cell
      // constants as they are.
      const float want[9] = {-1.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 1.f};
      for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], want[i]) << i;
    }
  }
}

TEST_F(StandardSetting, TriclinicICellEndsPrimitiveAndReduced) {
  // Body-centred cubic a = 4: the reduced primitive cell has a = 2 sqrt 3 and all angles
  // arccos(-1/3) = 109.47 degrees.
  fresh();
  sgtest.SgCrSystem = 1;
  sgtest.SgCentring = 5;
  const float c[6] = {4.f, 4.f, 4.f, 90.f, 90.f, 90.f};
  setcell(c);
  int changed = 0;
  char lattice = ' ';
  drsgteststandard(changed, lattice);
  EXPECT_EQ(lattice, 'P');
  EXPECT_EQ(sgtest.SgCentring, 1);
  // The edge is half the body diagonal, 4 sqrt 3 / 2 = 3.464. Two such vectors, (-2,2,2) and
  // (2,-2,2), have the cosine (-4 - 4 + 4) / 12 = -1/3.
  const float a = 2.f * std::sqrt(3.f), al = float(std::acos(-1.0 / 3.0) * 180.0 / kPi);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sgtest.SgCell(i + 1), a, 1e-3f);
    EXPECT_NEAR(sgtest.SgCell(i + 4), al, 1e-2f);
  }
}

TEST_F(StandardSetting, MonoclinicShearAgainstNumpy) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_monoclinic.txt");
  int n = 0;
  float a, b, c, beta, best, bestc;
  while (in >> a >> b >> c >> beta >> best >> bestc) {
    // Each cell runs once as P and once as C, and the file gives a separate expected deviation of
    // beta from 90 degrees for each.
    for (int centring : {1, 4}) {
      fresh();
      sgtest.SgCrSystem = 3;
      sgtest.SgCentring = centring;
      const float cell[6] = {a, b, c, 90.f, beta, 90.f};
      setcell(cell);
      int changed = 0;
      char lattice = ' ';
      drsgteststandard(changed, lattice);
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(beta) + (centring == 4 ? " C" : " P"));
      float m[9];
      const float d = det3(m);
      // Whole elements and a determinant of 1 or -1 mean that the new axes span the same lattice
      // of cell corners as the old ones.
      EXPECT_TRUE(integral(m));
      EXPECT_NEAR(std::fabs(d), 1.f, 1e-4f);
      EXPECT_GE(sgtest.SgCell(5), 90.f);
      EXPECT_NEAR(sgtest.SgCell(5) - 90.f, centring == 4 ? bestc : best, 2e-3f);
      // The search works in the plane of a and c, so b must come through unchanged.
      EXPECT_NEAR(sgtest.SgCell(2), b, 1e-4f);
      EXPECT_EQ(symm.CrSystem, 22);
      EXPECT_EQ(symm.CrSystemAxis, 2);
    }
    ++n;
  }
  // The loop also ends on a missing file or an unreadable number; without this count the test
  // would then pass with cells unchecked.
  EXPECT_EQ(n, 100);
}

TEST_F(StandardSetting, ModulationVectorSign) {
  struct Case {
    float q[3], r[3];
    float wantq[3], wantr[3];
    // W(4,4) is -1 where the irrational part changes sign, and W(4,j) is the whole number added to
    // the rational part. In the last case q is negated, which takes r from 1/2 to -1/2, and W(4,1)
    // = 1 brings it back to 1/2.
    float w44;
    float w4[3];  // W(4, j)
  } cases[] = {
      {{0.f, 0.f, -0.3f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.3f}, {0.f, 0.f, 0.f}, -1.f, {0.f, 0.f, 0.f}},
      {{0.f, 0.f, 0.f}, {-0.5f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.5f, 0.f, 0.f}, 1.f, {1.f, 0.f, 0.f}},
      {{0.f, 0.2f, -0.3f}, {0.f, 0.f, 0.5f}, {0.f, 0.2f, -0.3f}, {0.f, 0.f, 0.5f}, 1.f, {0.f, 0.f, 0.f}},
      {{-0.1f, 0.2f, 0.f}, {0.5f, 0.f, 0.f}, {0.1f, -0.2f, 0.f}, {0.5f, 0.f, 0.f}, -1.f, {1.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    fresh();
    modul.NDim = 4;
    modul.NDimI = 1;
    modul.NDimQ = 16;
    unitmat(sgtest.SgTrMat.data(), 4);
    for (int j = 0; j < 3; ++j) {
      sgtest.SgQu(j + 1, 1) = c.q[j];
      sgtest.SgQuRat(j + 1) = c.r[j];
    }
    // The count includes the first vector, so the one under test is number 2.
    symm.NLattVec = 2;
    const float v[4] = {0.5f, 0.f, 0.f, 0.5f};
    for (int j = 0; j < 4; ++j) symm.CentrVec(j + 1, 2, 1, 1) = v[j];
    float unit[9];
    unitmat(unit, 3);
    drsgtestqpositive(unit);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(sgtest.SgQu(j + 1, 1), c.wantq[j], 1e-6f);
      EXPECT_NEAR(sgtest.SgQuRat(j + 1), c.wantr[j], 1e-6f);
      // SgTrMat is stored by columns and counted from 1, so row 4 is found at 4, 8 and 12, and
      // W(4,4) at 16.
      EXPECT_EQ(sgtest.SgTrMat(4 + 4 * j), c.w4[j]) << j;  // row 4, column j
    }
    EXPECT_EQ(sgtest.SgTrMat(16), c.w44);
    // The vector (1/2, 0, 0, 1/2) as W^-1 v modulo 1: the fourth component
    // (v4 - sum W(4,j) v_j) / W(4,4).
    float x4 = (0.5f - c.w4[0] * 0.5f) / c.w44;
    // In the first case 0.5 / -1 = -0.5 becomes 0.5. In the second (0.5 - 0.5) / 1 gives 0. The
    // line after it turns a value that rounding left just below 1 into 0.
    x4 -= std::floor(x4);
    if (x4 > 0.9999f) x4 = 0.f;
    EXPECT_NEAR(symm.CentrVec(4, 2, 1, 1), x4, 1e-5f);
    EXPECT_NEAR(symm.CentrVec(1, 2, 1, 1), 0.5f, 1e-5f);
  }
}
