// The records of a generated reflection list read back: n indices (i4), 1.0 and the
// multiplicity (f9.1 each), three i2 of which the last is the phase, then sin(theta)/lambda;
// the list ends at " 999".
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/window_scratch.h"

namespace refltest {

struct Record {
  std::vector<int> ih;
  float mult = 0.f;
  int phase = 0;
  double s = 0.;
};

using windowtest::readlines;

inline std::vector<Record> parse(const std::vector<std::string>& ls, int n) {
  std::vector<Record> v;
  for (const std::string& l : ls) {
    if (l == " 999") break;
    Record r;
    for (int i = 0; i < n; ++i) r.ih.push_back(std::stoi(l.substr(4 * i, 4)));
    const std::size_t k = 4 * n;
    EXPECT_EQ(l.substr(k, 9), "      1.0") << l;
    r.mult = std::stof(l.substr(k + 9, 9));
    EXPECT_EQ(l.substr(k + 18, 4), " 1 0") << l;
    r.phase = std::stoi(l.substr(k + 22, 2));
    r.s = std::stod(l.substr(k + 24));
    v.push_back(r);
  }
  return v;
}

}  // namespace refltest
