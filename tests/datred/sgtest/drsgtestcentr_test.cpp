// The centring step: the rows of "Select cell centering" for simulated monoclinic C and
// rhombohedral data, and the individual vectors X on a hand-made grid of reflections.
#include "datred/sgtest/drsgtestcentr.h"

#include <gtest/gtest.h>

#include <cmath>

#include "datred/sgtest/drsgtestlaue.h"
#include "sgtest_steps.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

const float NoQ[9] = {};

std::vector<std::string> rows() {
  std::vector<std::string> r;
  for (int i = 1; i <= infow.NInfo; ++i) r.push_back(std::string(usedpart(infow.TextInfo(i))));
  return r;
}

// Reflections h, k, l in -4..4 with I/sig by the parity class of (h, k).
void grid(float oddodd, float oddeven, float evenodd, float rest) {
  std::vector<Measurement> m;
  for (int h = -4; h <= 4; ++h)
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const bool ho = h % 2 != 0, ko = k % 2 != 0;
        const float x = ho && ko ? oddodd : ho ? oddeven : ko ? evenodd : rest;
        m.push_back({{h, k, l}, 10.f * x, 10.f});
      }
  fill(m);
}

}  // namespace

class CentringStep : public SgSteps {};

TEST_F(CentringStep, MonoclinicCAndRhombohedralRows) {
  const std::vector<SimSet> sets = readsets();
  struct Case {
    const char* set;
    std::vector<std::string> names;
    int def, code;
  } cases[] = {
      {"C_1_2/c_1", {"P", "A", "B", "C", "I", "F"}, 3, 4},
      {"R_-3_:H", {"P", "R-obverse", "R-reverse"}, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    fresh();
    const SimSet& s = findset(sets, c.set);
    const auto m = measure(s);
    fill(m);
    int ich = -1;
    drsgtestlaue(s.cell, NoQ, false, ich);
    ASSERT_EQ(ich, 0);
    drsgtestcentr(ich);
    ASSERT_EQ(ich, 0);
    const auto r = rows();
    ASSERT_EQ(r.size(), c.names.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(words(r[i])[0], c.names[i]) << r[i];
      EXPECT_EQ(r[i][19], '/') << r[i];
      EXPECT_EQ(r[i][35], '/') << r[i];
    }
    EXPECT_EQ(r[0].substr(0, 5), "    P");
    EXPECT_EQ(words(r[0])[1], "0/0");
    EXPECT_EQ(words(r[0])[2], "0.000/0.000");
    EXPECT_EQ(sgtest.SgCentring, c.code);
    // The row of the lattice: nothing observed among the measurements it forbids, which are
    // the ones cctbx flags absent (the lattice makes no other absences for these groups' data
    // in their own setting besides the glide: count only the centring here).
    const auto w = words(r[c.def]);
    EXPECT_EQ(w[1].substr(0, 2), "0/") << r[c.def];
    int forbidden = 0;
    for (const Measurement& x : m) {
      const int h = x.h[0], k = x.h[1], l = x.h[2];
      forbidden += c.code == 4 ? (h + k) % 2 != 0 : (((-h + k + l) % 3) + 3) % 3 != 0;
    }
    EXPECT_EQ(w[1], "0/" + std::to_string(forbidden));
    EXPECT_EQ(w[2].substr(0, 6), "0.000/");
  }
}

TEST_F(CentringStep, IndividualVectorsLowerTheLimitUntilClosed) {
  struct Case {
    const char* what;
    float limit;
    bool x;
  } cases[] = {
      // (1/2,0,0) averages 6.5, (0,1/2,0) 6 and (1/2,1/2,0) 8.5: below 8 the first two are
      // chosen without their sum; at 6.4 only (0,1/2,0) is left, a closed set.
      {"unclosed then closed", 8.f, true},
      // At 10 all three, closed from the start.
      {"closed at once", 10.f, true},
      {"limit 0", 0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    sgtest.SgCrSystem = 5;
    unitmat(sgtest.SgTrMat.data(), 3);
    grid(4.f, 9.f, 8.f, 50.f);
    sgtest.SgIsigCentring = c.limit;
    int ich = -1;
    drsgtestcentr(ich);
    ASSERT_EQ(ich, 0);
    const auto r = rows();
    ASSERT_EQ(r.size(), c.x ? 7u : 6u);
    if (!c.x) continue;
    EXPECT_EQ(r[6].substr(0, 5), "    X");
    // X forbids what its vectors forbid: k odd alone, or any of h, k odd.
    int obs = 0, all = 0;
    for (int j = 1; j <= m94info.NRefSg; ++j) {
      const int h = sgrefl.IhSg(1, j), k = sgrefl.IhSg(2, j);
      const bool f = c.limit < 9.f ? k % 2 != 0 : (h % 2 != 0 || k % 2 != 0);
      if (!f) continue;
      ++all;
      obs += sgrefl.RiSg(j) / sgrefl.RsSg(j) > 3.f;
    }
    EXPECT_EQ(words(r[6])[1], std::to_string(obs) + "/" + std::to_string(all)) << r[6];
    // No row but P averages below 5.
    EXPECT_EQ(sgtest.SgCentring, 1);
  }
}

TEST_F(CentringStep, TooManyVectorsProposeNoX) {
  // (3+1) dimensions, trigonal grid: 80 candidate vectors, all forbidding only weak
  // reflections; more than 32 is never a proposal.
  fresh();
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  sgtest.SgCrSystem = 9;
  unitmat(sgtest.SgTrMat.data(), 4);
  std::vector<Measurement> m;
  int n = 0;
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        ++n;
        sgrefl.IhSg(1, n) = h;
        sgrefl.IhSg(2, n) = k;
        sgrefl.IhSg(3, n) = l;
        sgrefl.IhSg(4, n) = (h + k) % 3;
        for (int i = 5; i <= 6; ++i) sgrefl.IhSg(i, n) = 0;
        sgrefl.RiSg(n) = 1.f;
        sgrefl.RsSg(n) = 10.f;
      }
  m94info.NRefSg = n;
  int ich = -1;
  drsgtestcentr(ich);
  ASSERT_EQ(ich, 0);
  const auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(words(r[1])[0], "R-obverse");
  EXPECT_EQ(sgtest.SgCentring, 7);
}
