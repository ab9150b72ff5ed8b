// Operators of a candidate Laue class in its cell against gemmi's rotations, and the
// modulation-vector cases: consistent classes, irrational and rational parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>

#include "datred/sgtest/draverageforpointgroup.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "datred/sgtest_scratch.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

void ortho(const float* c, float* m, float* minv) {
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad), sg = std::sin(c[5] * kToRad);
  const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  const float mm[9] = {c[0], 0.f, 0.f, float(c[1] * cg), float(c[1] * sg), 0.f,
                       float(c[2] * cb), float(c[2] * (ca - cb * cg) / sg), float(c[2] * v / sg)};
  std::copy(mm, mm + 9, m);
  float det = 0.f;
  matinv(m, minv, det, 3);
}

int system(const std::string& laue) {
  if (laue == "-1") return 1;
  if (laue == "2/m") return 2;
  if (laue == "mmm") return 3;
  if (laue[0] == '4') return 4;
  if (laue[0] == '-' && laue[1] == '3') return 5;
  if (laue[0] == '6') return 6;
  return 7;
}

std::set<std::array<int, 9>> phaseoperators() {
  std::set<std::array<int, 9>> s;
  const int nd = modul.NDim;
  for (int n = 1; n <= symm.NSymm; ++n) {
    std::array<int, 9> r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[3 * i + j] = int(std::lround(symm.SymmRot(1 + i + j * nd, n, 1, 1)));
    s.insert(r);
  }
  return s;
}

}  // namespace

class CandidateSymmetry : public SgTest {
 protected:
  float qirr[9] = {}, qrat[3] = {};
  int ierr = -1;
  // One call in a cell of crystal system sys with NDim 3 + (q given).
  void call(const std::string& laue, int sys, const float* cell, const float* q) {
    modul.NDim = q ? 4 : 3;
    modul.NDimI = modul.NDim - 3;
    symm.CrSystem = sys;
    symm.ICentro = 2;
    m94info.NRefSg = 0;
    unitmat(m94info.trmat.data(), modul.NDim);
    float m[9], minv[9];
    ortho(cell, m, minv);
    infow.NInfo = 2;
    const float none[3] = {};
    draverageforpointgroup("Tetragonal", laue, q ? q : none, m, minv, qirr, qrat, ierr);
  }
  static void unitmat(float* a, int n) {
    for (int i = 0; i < n * n; ++i) a[i] = i % (n + 1) == 0 ? 1.f : 0.f;
  }
};

TEST_F(CandidateSymmetry, OperatorsEqualGemmiRotations) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/sgtest_laue_ops.txt");
  std::string word, laue;
  int n = 0, classes = 0;
  while (in >> word >> laue >> n) {
    float cell[6];
    for (float& c : cell) in >> c;
    std::set<std::array<int, 9>> ref;
    for (int k = 0; k < n; ++k) {
      std::array<int, 9> r;
      for (int& v : r) in >> v;
      ref.insert(r);
    }
    call(laue, system(laue), cell, nullptr);
    EXPECT_EQ(ierr, 0) << laue;
    EXPECT_EQ(symm.NSymm, n) << laue;
    EXPECT_EQ(phaseoperators(), ref) << laue;
    EXPECT_EQ(rowwords(infow.TextInfo(2)).at(0), laue);
    ++classes;
  }
  EXPECT_EQ(classes, 13);
}

TEST_F(CandidateSymmetry, ModulationVectorCases) {
  const float tetra[6] = {6.2f, 6.2f, 9.7f, 90.f, 90.f, 90.f};
  const float hexa[6] = {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f};
  const float orth[6] = {5.3f, 7.9f, 10.6f, 90.f, 90.f, 90.f};
  const float cub[6] = {8.3f, 8.3f, 8.3f, 90.f, 90.f, 90.f};
  struct Case {
    const char* laue;
    int sys;
    const float* cell;
    float q[3];
    bool consistent;
    float irr[3], rat[3];
  } cases[] = {
      {"4/m", 4, tetra, {0.f, 0.f, 0.31f}, true, {0.f, 0.f, 0.31f}, {0.f, 0.f, 0.f}},
      {"4/mmm", 4, tetra, {0.f, 0.f, 0.31f}, true, {0.f, 0.f, 0.31f}, {0.f, 0.f, 0.f}},
      {"4/mmm", 4, tetra, {0.5f, 0.5f, 0.31f}, true, {0.f, 0.f, 0.31f}, {0.5f, 0.5f, 0.f}},
      {"4/m", 4, tetra, {0.5f, 0.f, 0.31f}, false, {}, {}},
      {"4/mmm", 4, tetra, {0.5f, 0.f, 0.31f}, false, {}, {}},
      {"4/m", 4, tetra, {0.27f, 0.f, 0.f}, false, {}, {}},
      {"-3", 5, hexa, {0.27f, 0.f, 0.f}, false, {}, {}},
      {"6/mmm", 6, hexa, {0.27f, 0.f, 0.f}, false, {}, {}},
      {"m-3", 7, cub, {0.27f, 0.f, 0.f}, false, {}, {}},
      {"-3", 5, hexa, {1.f / 3.f, 1.f / 3.f, 0.2f}, true, {0.f, 0.f, 0.2f}, {1.f / 3.f, 1.f / 3.f, 0.f}},
      {"mmm", 3, orth, {1.f / 3.f, 0.f, 0.2f}, false, {}, {}},
      {"mmm", 3, orth, {0.5f, 0.f, 0.2f}, true, {0.f, 0.f, 0.2f}, {0.5f, 0.f, 0.f}},
      {"mmm", 3, orth, {0.f, 0.f, 0.f}, false, {}, {}},
      {"mmm", 3, orth, {0.f, 0.5f, 0.f}, true, {0.f, 0.5f, 0.f}, {0.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    reset();
    call(c.laue, c.sys, c.cell, c.q);
    const std::string what = std::string(c.laue) + " q " + std::to_string(c.q[0]) + " " + std::to_string(c.q[1]) +
                             " " + std::to_string(c.q[2]);
    EXPECT_EQ(ierr, c.consistent ? 0 : 1) << what;
    const std::string row = infow.TextInfo(2);
    if (!c.consistent) {
      EXPECT_EQ(row.substr(31, 35), "inconsistent with modulation vector") << what;
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(qirr[i], c.irr[i], 1e-6f) << what;
      EXPECT_NEAR(qrat[i], c.rat[i], 1e-6f) << what;
    }
    // Every operator maps q onto +-q plus a lattice vector, as its fourth row says.
    for (int n = 1; n <= symm.NSymm; ++n) {
      const float* s = &symm.SymmRot(1, n, 1, 1);
      const float eps = s[3 + 3 * 4];
      ASSERT_TRUE(eps == 1.f || eps == -1.f) << what;
      for (int l = 0; l < 3; ++l) {
        float qr = 0.f;
        for (int k = 0; k < 3; ++k) qr += c.q[k] * s[k + 4 * l];
        EXPECT_NEAR(qr, eps * c.q[l] + s[3 + 4 * l], 1e-4f) << what << " operator " << n;
      }
    }
  }
}
