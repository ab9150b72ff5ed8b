// The MEM export tests: a structure from tests/data/memexport in the Fourier scratch directory,
// and readers of the written file apart from the program's own code.
#pragma once
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/m40/iom40.h"
#include "fourier/memexport.h"
#include "fourier_scratch.h"

namespace memtest {

inline std::string datafile(const std::string& name) { return std::string(VORN_TEST_DATA) + "/memexport/" + name; }

inline std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> v;
  std::istringstream in(fourtest::readbytes(path));
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The lines strictly between the first line equal to from and the next equal to to.
inline std::vector<std::string> block(const std::vector<std::string>& all, const std::string& from,
                                      const std::string& to) {
  std::vector<std::string> v;
  bool in = false;
  for (const std::string& l : all) {
    if (in && l == to) return v;
    if (in) v.push_back(l);
    if (!in && l == from) in = true;
  }
  return {};
}

inline bool has(const std::vector<std::string>& all, const std::string& line) {
  for (const std::string& l : all)
    if (l == line) return true;
  return false;
}
inline bool startswith(const std::vector<std::string>& all, const std::string& start) {
  for (const std::string& l : all)
    if (l.compare(0, start.size(), start) == 0) return true;
  return false;
}

// One component text such as "1/2-x2+x4" as coefficients of x1..x6 and a translation in 24ths.
struct Row {
  int r[6] = {};
  int t = 0;
};
inline Row parserow(const std::string& s) {
  Row row;
  std::size_t i = 0;
  while (i < s.size()) {
    int sign = 1;
    if (s[i] == '+' || s[i] == '-') {
      sign = s[i] == '-' ? -1 : 1;
      ++i;
    }
    if (s[i] == 'x') {
      row.r[s[i + 1] - '1'] += sign;
      i += 2;
    } else {
      std::size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '/')) ++j;
      const std::string f = s.substr(i, j - i);
      const std::size_t slash = f.find('/');
      const int num = std::stoi(f.substr(0, slash)), den = slash == std::string::npos ? 1 : std::stoi(f.substr(slash + 1));
      row.t += sign * num * 24 / den;
      i = j;
    }
  }
  return row;
}

// The three-dimensional parts of the operators with every centring vector, in the form of
// the reference files: R by rows and t in 24ths reduced to 0..23.
inline std::set<std::string> operations(const std::vector<std::string>& sym, const std::vector<std::string>& cen) {
  std::set<std::string> out;
  for (const std::string& line : sym) {
    std::istringstream in(line);
    std::vector<Row> rows;
    for (std::string w; in >> w && rows.size() < 3;) rows.push_back(parserow(w));
    for (const std::string& c : cen) {
      std::istringstream cv(c);
      double v[3] = {};
      cv >> v[0] >> v[1] >> v[2];
      std::ostringstream key;
      for (const Row& r : rows)
        for (int k = 0; k < 3; ++k) key << r.r[k] << ' ';
      for (int k = 0; k < 3; ++k) {
        const int t = (rows[static_cast<std::size_t>(k)].t + static_cast<int>(std::lround(24 * v[k]))) % 24;
        key << (t + 24) % 24 << (k < 2 ? " " : "");
      }
      out.insert(key.str());
    }
  }
  return out;
}

class MemTest : public fourtest::FourierTest {
 protected:
  void SetUp() override {
    FourierTest::SetUp();
    vorn::resetmemexportcmn();
  }
  // The structure "s" of a fixture .m50 with the two atoms of the c2c Fourier model (or m40).
  void load(const std::string& m50, const std::string& m40 = "") {
    use(fourtest::readbytes(datafile(m50)),
        m40.empty() ? fourtest::readbytes(fourtest::datafile("c2c/s.m40")) : fourtest::readbytes(datafile(m40)), "",
        "");
    ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
    vorn::iom40(0, 0);
    ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
  }
  // Presets of mode, the file written as name; its lines.
  std::vector<std::string> write(const std::string& name) {
    vorn::memexportcmn.MemInputFile = vorn::tofield(name, vorn::MemTextLen);
    vorn::writememfile();
    EXPECT_EQ(vorn::units.ErrFlag, 0) << messages();
    return lines(name);
  }
};

}  // namespace memtest
