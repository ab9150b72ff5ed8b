// Benchmark of the Laue step: 550000 reflections of a cubic cell (the data of
// tools/ref/lauetest_bench_cctbx.py), 13 rows averaged, the best of three runs on one thread,
// beside cctbx's merge_equivalents with r_int under the same 13 Laue groups
// (bench/lauetest_cctbx.txt). Rint(all) of each row must equal cctbx's r_int.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/datred.h"
#include "datred/sgtest/drsgtestlaue.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/infow.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {

// Fills the reflection list with synthetic intensities that obey m-3m up to a reproducible
// scatter, times drsgtestlaue on it, and checks the text rows it leaves in infow against the
// reference file. data() runs once, and the three runs share its list. The result is compared as
// printed text, so the reference must carry the same number of digits.
constexpr int N = 550000, R = 51;

// The sphere of radius 51 holds about 555 600 points, more than N, so the count ends the loops and
// part of the highest h layers is left out.
void data() {
  int n = 0;
  for (long long h = -R; h <= R && n < N; ++h)
    for (long long k = -R; k <= R && n < N; ++k)
      for (long long l = -R; l <= R && n < N; ++l) {
        if (h * h + k * k + l * l > R * R || (h == 0 && k == 0 && l == 0)) continue;
        long long s[3] = {std::llabs(h), std::llabs(k), std::llabs(l)};
        std::sort(s, s + 3);
        // Sorted absolute indices give all equivalents under m-3m the same true intensity: (1, -2,
        // 0) becomes 0, 1, 2, so t = 2704147 % 10007 = 2257.
        const long long t = (s[0] * 7919 + s[1] * 104729 + s[2] * 1299709) % 10007;
        const double itrue = 10.0 + double(t);
        double sig = std::sqrt(itrue + 100.0);
        // The signed, unsorted indices make equivalents differ. Adding 64 keeps each term
        // positive, so u lies in 0..2002 and the shift below runs from -1 to +1 sigma.
        const long long u = ((h + 64) * 73856093 + (k + 64) * 19349663 + (l + 64) * 83492791) % 2003;
        double i = itrue + sig * (double(u) / 1001.0 - 1.0);
        i = std::floor(i * 10.0 + 0.5) / 10.0;
        sig = std::floor(sig * 10.0 + 0.5) / 10.0;
        ++n;
        sgrefl.IhSg(1, n) = int(h);
        sgrefl.IhSg(2, n) = int(k);
        sgrefl.IhSg(3, n) = int(l);
        sgrefl.RiSg(n) = float(i);
        sgrefl.RsSg(n) = float(sig);
      }
  m94info.NRefSg = n;
}

}  // namespace

int main() {
  data();
  baskeys.GraphicsOn = false;
  const float cell[6] = {30.f, 30.f, 30.f, 90.f, 90.f, 90.f}, q[9] = {};
  double best = 1e30;
  std::vector<std::string> rows;
  for (int run = 0; run < 3; ++run) {
    consolecapturestart();
    const auto t0 = std::chrono::steady_clock::now();
    int ich = 0;
    drsgtestlaue(cell, q, false, ich);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    consolecapturestop();
    // Only the rows of the last run are compared.
    rows.clear();
    for (int i = 2; i <= infow.NInfo; ++i) rows.push_back(infow.TextInfo(i));
  }
  double cctbx = 0;
  std::vector<std::string> ref;
  {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/lauetest_cctbx.txt");
    in >> cctbx;
    for (std::string r; in >> r;) ref.push_back(r);
  }
  int mismatch = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row must have at least 24 characters, or substr throws.
    std::istringstream w(rows[i].substr(24));
    std::string sym, rint;
    w >> sym >> rint;
    // Takes the part after the slash, or the whole word if there is none.
    const std::string all = rint.substr(rint.find('/') + 1);
    // A row without a reference value counts as a mismatch.
    const std::string r = i < ref.size() ? ref[i] : "?";
    if (all != r) ++mismatch;
    std::printf("  %-6s Rint(all) %7s  cctbx %7s%s\n", sym.c_str(), all.c_str(), r.c_str(), all != r ? "  MISMATCH" : "");
  }
  std::printf("lauetest: %d reflections, %zu rows: %.3f s (cctbx merge_equivalents %.3f s, ratio %.2f, target <= 0.5)\n",
              m94info.NRefSg, rows.size(), best, cctbx, cctbx > 0 ? best / cctbx : 0.0);
  return mismatch != 0 || rows.size() != 13;
}
