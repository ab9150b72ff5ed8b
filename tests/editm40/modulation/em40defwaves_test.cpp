// Completion of the set of modulation waves against the orbits computed with numpy
// (tools/ref/em40waves_orbit.py), a swap of q1 and q2 by hand, and the 32-wave limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "editm40/modulation/em40defwaves.h"
#include "editm40/em40scratch.h"
#include "platform/messages/console.h"

using namespace vorn;
using namespace em40test;

namespace {

using Wave = std::array<int, 3>;

// Operators with identity 3D parts and these internal parts (d x d, row by row).
void internalops(int d, const std::vector<std::vector<int>>& ops) {
  modul.NDim = 3 + d;
  std::vector<std::vector<int>> rows;
  for (const auto& op : ops) {
    const int n = 3 + d;
    std::vector<int> r(static_cast<std::size_t>(n * n), 0);
    // The matrix is stored row by row with n = 3 + d columns. For d = 2 the diagonal of the 3D
    // part falls on elements 0, 6 and 12, and the internal block starts at 3 * 5 + 3 = 18.
    for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(i * n + i)] = 1;
    for (int i = 0; i < d; ++i)
      for (int j = 0; j < d; ++j) r[static_cast<std::size_t>((3 + i) * n + 3 + j)] = op[static_cast<std::size_t>(i * d + j)];
    rows.push_back(r);
  }
  operators(rows);
}

// The old set is cleared first, so a shorter list leaves no waves behind from an earlier one.
// Components beyond the internal dimension must be given as 0.
void setwaves(const std::vector<Wave>& w) {
  resetwaves();
  for (std::size_t k = 0; k < w.size(); ++k)
    for (int c = 1; c <= 3; ++c) waves.KWave(c, static_cast<int>(k) + 1, 1) = w[k][static_cast<std::size_t>(c - 1)];
}

// Takes as many waves as em40definedwaves counts, in stored order, so the result shows both the
// content and the place of each wave.
std::vector<Wave> getwaves() {
  std::vector<Wave> w;
  for (int k = 1; k <= em40definedwaves(); ++k) w.push_back({waves.KWave(1, k, 1), waves.KWave(2, k, 1), waves.KWave(3, k, 1)});
  return w;
}

class WaveSet : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmodel();
    consolecapturestart();
  }
  void TearDown() override { consolecapturestop(); }
};

TEST_F(WaveSet, CompletionIsTheOrbitUnderTheOperators) {
  std::ifstream in(VORN_TEST_DATA "/editm40/waveset_orbits.txt");
  std::string line, name;
  int d = 0, cases = 0;
  std::vector<std::vector<int>> ops;
  std::vector<Wave> given, expect;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "case") {
      s >> name >> d;
      ops.clear();
      given.clear();
      expect.clear();
    } else if (tag == "op") {
      // The size comes from the case line, which therefore has to stand before the operators and
      // waves it governs.
      std::vector<int> m(static_cast<std::size_t>(d * d));
      for (int& x : m) s >> x;
      ops.push_back(m);
    } else if (tag == "wave" || tag == "expect") {
      // Only d numbers are read; the remaining components stay 0, as the stored waves need them
      // for the comparison.
      Wave w{};
      for (int c = 0; c < d; ++c) s >> w[static_cast<std::size_t>(c)];
      (tag == "wave" ? given : expect).push_back(w);
    } else if (tag == "end") {
      internalops(d, ops);
      setwaves(given);
      EXPECT_TRUE(em40completewaves()) << name;
      std::vector<Wave> got = getwaves();
      // The defined waves keep their places; the new ones come after them.
      ASSERT_GE(got.size(), given.size());
      // The places are compared before the sort below destroys them. After it only the content of
      // the set counts, since the order of the added waves is not fixed here.
      EXPECT_TRUE(std::equal(given.begin(), given.end(), got.begin())) << name;
      std::sort(got.begin(), got.end());
      std::sort(expect.begin(), expect.end());
      EXPECT_EQ(got, expect) << name;
      ++cases;
    }
  }
  // A missing or empty reference file would run no case and so pass unnoticed without this count.
  EXPECT_EQ(cases, 2);
}

TEST_F(WaveSet, SwapAddsTheSwappedWaveOnce) {
  // The second operator exchanges the two components: (1,0) and (0,1) map onto each other, and
  // only (1,2) lacks its image (2,1).
  internalops(2, {{1, 0, 0, 1}, {0, 1, 1, 0}});
  setwaves({{1, 0, 0}, {0, 1, 0}, {1, 2, 0}});
  EXPECT_TRUE(em40completewaves());
  EXPECT_EQ(getwaves(), (std::vector<Wave>{{1, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 1, 0}}));
  // Present with the opposite sign: nothing added.
  setwaves({{1, 0, 0}, {0, 1, 0}, {1, 2, 0}, {-2, -1, 0}});
  // (-2,-1) describes the same harmonic as (2,1), so the set is already complete and keeps its
  // four waves.
  EXPECT_TRUE(em40completewaves());
  EXPECT_EQ(getwaves().size(), 4u);
}

TEST_F(WaveSet, OverflowRestoresTheSet) {
  // The eight operators give (1,b) the images (±1,±b) and (±b,±1), four waves when opposite signs
  // count once. With the two axial waves the full set would need 2 + 9 * 4 = 38 places, more than
  // 32.
  internalops(2, {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}, {0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}});
  std::vector<Wave> w = {{1, 0, 0}, {0, 1, 0}};
  for (int b = 2; b <= 10; ++b) w.push_back({1, b, 0});  // 9 orbits of four waves each
  setwaves(w);
  EXPECT_FALSE(em40completewaves());
  EXPECT_NE(consolecapturestop().find("number of generated waves exceeds the limit of 32 waves"), std::string::npos);
  consolecapturestart();
  EXPECT_EQ(getwaves(), w);
  // Waves added before the limit was met must be taken out again, so each place after the 11 given
  // ones is checked for zero.
  for (int k = static_cast<int>(w.size()) + 1; k <= 32; ++k) EXPECT_EQ(waves.KWave(1, k, 1), 0);
}

}  // namespace
