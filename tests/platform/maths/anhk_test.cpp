/*
 * Checks the tables and rotations of symmetric tensors of ranks 3 to 6. A component is a set of
 * indices without regard to order, and a combination is one ordering of them, coded in base 4 with
 * digits 1 to 3. Reference numbers come from srotc.txt, whose "table" lines feed the first test
 * and whose "case" lines feed the last. Tables are addressed by rank minus 2, and components count
 * from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/maths/anhk.h"
#include "platform/refdata.h"

using namespace vorn;
using vorntest::numbers;
using vorntest::reflines;

// The tables against an independent enumeration with itertools (tools/ref/srotc_ref.py).
TEST(Anhk, TablesOfRanksThreeToSix) {
  // A rank n has (n + 1)(n + 2) / 2 components and 3^n combinations. The offsets are running sums
  // over the lower ranks: 10, 10 + 15 = 25, 25 + 21 = 46, and 27, 27 + 81 = 108, 108 + 243 = 351.
  const int ncomp[4] = {10, 15, 21, 28}, compoff[4] = {0, 10, 25, 46}, comboff[4] = {0, 27, 108, 351};
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(anhk.NComp(s), ncomp[s - 1]);
    EXPECT_EQ(anhk.CompOffset(s), compoff[s - 1]);
    EXPECT_EQ(anhk.CombOffset(s), comboff[s - 1]);
  }
  int seen[7] = {};
  for (const std::string& line : reflines("srotc.txt")) {
    if (line.rfind("table", 0) != 0) continue;
    const auto v = numbers(line.substr(5));
    const int n = static_cast<int>(v[0]), code = static_cast<int>(v[1]);
    const int mult = static_cast<int>(v[2]);
    // Components are numbered by their order in the reference file within each rank, so reordering
    // its table lines would break the comparison.
    const int q = ++seen[n];
    const int c = anhk.CompOffset(n - 2) + q;
    ASSERT_EQ(anhk.CombCount(c), mult) << "rank " << n << " component " << q;
    const int first = anhk.CombOffset(n - 2) + anhk.CombFirst(c);
    EXPECT_EQ(anhk.CombCode(first), code) << "rank " << n << " component " << q;
    for (int g = 0; g < mult; ++g)
      EXPECT_EQ(anhk.CombCode(first + g), static_cast<int>(v[3 + g])) << "rank " << n;
    // nindc finds the component from every member of its group.
    for (int g = 0; g < mult; ++g) EXPECT_EQ(nindc(static_cast<int>(v[3 + g]), n), q);
  }
  // 10 + 15 + 21 + 28 = 74 components; this fails if table lines are lacking, which the loop alone
  // would pass over.
  EXPECT_EQ(seen[3] + seen[4] + seen[5] + seen[6], 74);
}

TEST(Anhk, ComponentNumbersAndStrainLabels) {
  int ind[6];
  indexc(5, 3, ind);
  EXPECT_EQ(std::vector<int>(ind, ind + 3), (std::vector<int>{1, 2, 3}));
  indexc(28, 6, ind);
  EXPECT_EQ(std::vector<int>(ind, ind + 6), (std::vector<int>(6, 3)));
  // 57 = 3 * 16 + 2 * 4 + 1. The order of the digits does not matter, so it belongs to component
  // 5, the (1, 2, 3) found above.
  EXPECT_EQ(nindc(57, 3), 5);   // (3, 2, 1)
  EXPECT_EQ(nindc(22, 3), 2);   // (1, 1, 2)
  EXPECT_EQ(nindc(20, 3), -1);  // (1, 1, 0): digit 0
  EXPECT_EQ(nindc(22, 4), -1);  // a rank-3 code is no rank-4 combination

  struct Strain {
    std::vector<int> counts;
    int k;
  };
  // The three counts tell how often each axis occurs and must add up to 4. Sums of 5 and 3, as in
  // (4, 1, 0) and (1, 1, 1), give -1.
  const Strain strains[] = {{{2, 1, 1}, 5}, {{4, 0, 0}, 1}, {{0, 0, 4}, 15}, {{4, 1, 0}, -1},
                            {{1, 1, 1}, -1}};
  for (const Strain& s : strains) {
    int k = 0;
    strainindton(s.counts.data(), k);
    EXPECT_EQ(k, s.k);
  }
  std::string label;
  const char* labels[] = {"400", "310", "301", "220", "211", "202", "130", "121",
                          "112", "103", "040", "031", "022", "013", "004"};
  for (int k = 1; k <= 15; ++k) {
    ntostrainstring(k, label);
    EXPECT_EQ(label, labels[k - 1]);
    int back = 0;
    const int counts[3] = {label[0] - '0', label[1] - '0', label[2] - '0'};
    strainindton(counts, back);
    EXPECT_EQ(back, k);
  }
}

TEST(Anhk, SrotcSpecialRotations) {
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int n = 3; n <= 6; ++n) {
    const int nc = anhk.NComp(n - 2);
    std::vector<float> rt(nc * nc);
    srotc(unit, n, rt.data());
    for (int j = 0; j < nc; ++j)
      for (int i = 0; i < nc; ++i) EXPECT_EQ(rt[j * nc + i], i == j ? 1.0f : 0.0f) << n;
  }
  // 90 degrees about axis 3 (x -> y, y -> -x): T'(111) = r11 r11 r11 T(111) + ... = -T(222).
  const float r[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  std::vector<float> rt(100);
  srotc(r, 3, rt.data());
  // Row of component 1 (111): the only entry is -1 at component 7 (222).
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(rt[(j - 1) * 10], j == 7 ? -1.0f : 0.0f) << j;
}

// Rotated random symmetric tensors against numpy.einsum on the full tensors.
TEST(Anhk, SrotcAgreesWithEinsum) {
  const auto lines = reflines("srotc.txt");
  int cases = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (lines[l].rfind("case", 0) != 0) continue;
    const int n = static_cast<int>(numbers(lines[l].substr(4))[0]);
    // Each case line is followed by three lines of numbers: the rotation, the tensor's components
    // and the expected rotated components.
    const auto rv = numbers(lines[l + 1]), tv = numbers(lines[l + 2]), ref = numbers(lines[l + 3]);
    const int nc = anhk.NComp(n - 2);
    ASSERT_EQ(static_cast<int>(tv.size()), nc);
    std::vector<float> r(rv.begin(), rv.end()), rt(nc * nc);
    srotc(r.data(), n, rt.data());
    for (int i = 0; i < nc; ++i) {
      double t = 0.0;
      // The result matrix is also stored by columns, so row i, column j is at j * nc + i. Its
      // product with the component vector is the rotated tensor.
      for (int j = 0; j < nc; ++j) t += rt[j * nc + i] * tv[j];
      EXPECT_NEAR(t, ref[i], 2e-5) << "rank " << n << " component " << i + 1;
    }
    ++cases;
  }
  // Guards against a reference file with cases lacking, where the loop would check too little and
  // still pass.
  EXPECT_EQ(cases, 24);
}
