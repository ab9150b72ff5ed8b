// The simulated data sets of the Laue-class test (made by tools/ref/sgtest_cctbx.py) and the
// blocks of the space-group test reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/datred.h"
#include "datred/sgtest/draverage.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace sgtesttest {

// The generator of the reference script: x <- 6364136223846793005 x + 1442695040888963407.
struct Lcg {
  std::uint64_t x;
  double u() {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(x >> 11) / double(1ULL << 53);
  }
};

struct SimSet {
  int n = 0;
  std::string symbol, cctbxlaue;
  int laue = 0, slot = 0;
  float cell[6] = {};
  std::vector<std::array<int, 9>> ops;    // by rows, h' = h R
  std::vector<std::array<int, 4>> refl;   // h, k, l, absent
};

inline std::vector<SimSet> readsets(const std::string& name = "sgtest_sets.txt") {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/" + name);
  std::vector<SimSet> sets;
  std::string word;
  while (in >> word) {
    if (word != "set") break;
    SimSet s;
    in >> s.n >> s.symbol >> s.cctbxlaue >> s.laue >> s.slot;
    for (float& c : s.cell) in >> c;
    int n = 0;
    in >> word >> n;
    s.ops.resize(n);
    for (auto& r : s.ops)
      for (int& v : r) in >> v;
    in >> word >> n;
    s.refl.resize(n);
    for (auto& r : s.refl)
      for (int& v : r) in >> v;
    sets.push_back(std::move(s));
  }
  return sets;
}

struct Measurement {
  int h[3];
  float ri, rs;
};

// Every distinct image of each unique reflection, with the script's intensities.
inline std::vector<Measurement> measure(const SimSet& s) {
  Lcg g{std::uint64_t(s.n)};
  auto round1 = [](double x) { return std::floor(x * 10.0 + 0.5) / 10.0; };
  std::vector<Measurement> out;
  for (const auto& r : s.refl) {
    const bool absent = r[3] != 0;
    const double itrue = absent ? 0.0 : -1000.0 * std::log(1.0 - g.u());
    std::vector<std::array<int, 3>> seen;
    for (const auto& m : s.ops) {
      const std::array<int, 3> e = {r[0] * m[0] + r[1] * m[3] + r[2] * m[6], r[0] * m[1] + r[1] * m[4] + r[2] * m[7],
                                    r[0] * m[2] + r[1] * m[5] + r[2] * m[8]};
      bool dup = false;
      for (const auto& o : seen) dup = dup || o == e;
      if (dup) continue;
      seen.push_back(e);
      double i, sg;
      if (absent) {
        sg = 10.0;
        i = 0.9 * sg * (2.0 * g.u() - 1.0);
      } else {
        sg = std::sqrt(itrue + 100.0);
        const double u1 = g.u(), u2 = g.u(), u3 = g.u(), u4 = g.u();
        const double n = (u1 + u2 + u3 + u4 - 2.0) * std::sqrt(3.0);
        i = itrue + sg * n;
      }
      out.push_back({{e[0], e[1], e[2]}, float(round1(i)), float(round1(sg))});
    }
  }
  return out;
}

// Into the test reflection set.
inline void fill(const std::vector<Measurement>& m) {
  vorn::m94info.NRefSg = int(m.size());
  for (int j = 1; j <= int(m.size()); ++j) {
    for (int l = 1; l <= 6; ++l) vorn::sgrefl.IhSg(l, j) = l <= 3 ? m[j - 1].h[l - 1] : 0;
    vorn::sgrefl.RiSg(j) = m[j - 1].ri;
    vorn::sgrefl.RsSg(j) = m[j - 1].rs;
  }
}

// The words of a table row from column 25 on: symbol, Rint, #averaged, redundancy.
inline std::vector<std::string> rowwords(const std::string& row) {
  std::istringstream in(row.size() > 24 ? row.substr(24) : std::string());
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

class SgTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); vorn::consolecapturestart(); }
  void TearDown() override {
    vorn::consolecapturestop();
    reset();
  }
  static void reset() {
    vorn::resetsgtest();
    vorn::resetsymm();
    vorn::resetmodul();
    vorn::resetmetrics();
    vorn::resetinfow();
    vorn::resetzakladd();
    vorn::resetm94info();
    vorn::resetunits();
    vorn::resetxshapecriteria();
    vorn::baskeys.GraphicsOn = false;
  }
};

}  // namespace sgtesttest
