// Benchmark of the absorption correction over a face polyhedron: 50 000 records, 14 faces
// and a grid of 20 x 20 x 25 = 10 000 points, the sums of length2 on one thread (best of
// three) and split over threads by records, which must give the serial sums bit for bit.
// Beside it the numpy version of the same sums (tools/ref/absorption_bench_numpy.py,
// bench/absorption_numpy.txt). Target: >= 1e8 point x reflection evaluations per second on one
// core and >= 4 times numpy.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "crystal/metrics/setmet.h"
#include "datred/corrections/gauss.h"
#include "datred/corrections/grit.h"
#include "datred/corrections/length2.h"
#include "files/reflfiles/plochy.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

// Fills the shared blocks metrics, plochy and gauss with a cell, a face list and a grid, then
// times length2sums over random pairs of beam directions. The order of the set-up counts: the cell
// goes in before setmet, the faces and grid divisions before grit, and fillexptables before the
// first sums. The serial passes write s1 and s2, the threaded pass t1 and t2, and the exit status
// is 0 only if both pairs agree exactly.
constexpr int NRec = 50000;
constexpr float Mu = 2.f;

struct Beams {
  float in[3], out[3];
};

// Random unit vectors as fractional components (a fixed linear congruential sequence).
std::vector<Beams> beams() {
  unsigned long long s = 12345;
  auto next = [&] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift keeps the upper 53 bits and the divisor is 2^53, so the quotient lies in [0, 1)
    // and the result in [-1, 1). The unsigned product above wraps modulo 2^64, which the language
    // defines, so the sequence repeats on each run.
    return static_cast<double>(s >> 11) / 9007199254740992. * 2. - 1.;
  };
  std::vector<Beams> v(NRec);
  for (Beams& b : v)
    for (float* t : {b.in, b.out}) {
      double u[3], n = 0.;
      // Points outside the unit sphere are drawn again, because keeping the corners of the cube
      // would favour the diagonal directions. Points very near the centre are rejected too, which
      // keeps the division by sqrt(n) well away from zero.
      do {
        n = 0.;
        for (double& x : u) {
          x = next();
          n += x * x;
        }
      } while (n > 1. || n < 1e-6);
      for (int i = 0; i < 3; i++) {
        double f = 0.;
        // Dividing by sqrt(n) makes the Cartesian vector a unit vector, and OrthoMatInv turns it
        // into fractional components. This is why beams must run after setmet.
        for (int j = 0; j < 3; j++) f += metrics.OrthoMatInv(i + 1, j + 1, 1, 1) * u[j] / std::sqrt(n);
        t[i] = static_cast<float>(f);
      }
    }
  return v;
}

// Handles the half-open range [from, to). Each record writes only its own elements of s1 and s2,
// so threads with disjoint ranges need no lock.
void run(const std::vector<Beams>& b, std::vector<double>& s1, std::vector<double>& s2, int from, int to) {
  for (int r = from; r < to; r++) length2sums(b[r].in, b[r].out, Mu, s1[r], s2[r]);
}

}  // namespace

int main() {
  baskeys.GraphicsOn = false;
  const float cell[6] = {7.1f, 9.3f, 11.2f, 90.f, 104.5f, 90.f};
  for (int i = 1; i <= 6; i++) metrics.CellDir(i, 1, 1) = cell[i - 1];
  setmet(0);
  const float faces[14][4] = {{1, 0, 0, .06f},  {-1, 0, 0, .06f}, {0, 1, 0, .05f},   {0, -1, 0, .045f},
                              {0, 0, 1, .04f},  {0, 0, -1, .04f}, {1, 1, 1, .07f},   {1, 1, -1, .07f},
                              {1, -1, 1, .07f}, {1, -1, -1, .07f}, {-1, 1, 1, .07f}, {-1, 1, -1, .07f},
                              {-1, -1, 1, .07f}, {-1, -1, -1, .07f}};
  plochy.NFaces = 14;
  for (int f = 1; f <= 14; f++)
    for (int c = 1; c <= 4; c++) plochy.FaceRec(c, f) = faces[f - 1][c - 1];
  gauss.NGrid(1) = 20;
  gauss.NGrid(2) = 20;
  gauss.NGrid(3) = 25;
  // The rates below are computed from NGridPt, so a grid of another size would not be comparable
  // with the stored numpy figure.
  if (!grit() || gauss.NGridPt != 10000) {
    std::printf("absorption: grid of %d points\n", gauss.NGridPt);
    return 1;
  }
  fillexptables();
  const std::vector<Beams> b = beams();
  std::vector<double> s1(NRec), s2(NRec), t1(NRec), t2(NRec);
  double best = 1e30;
  for (int pass = 0; pass < 3; pass++) {
    const auto t0 = std::chrono::steady_clock::now();
    run(b, s1, s2, 0, NRec);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  int nt = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  // The variable replaces the limit of 8 threads. Text that is not a number gives 0 from atoi and
  // is raised to 1; 100 is lowered to 64.
  if (const char* v = std::getenv("VORN_THREADS")) nt = std::clamp(std::atoi(v), 1, 64);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  // Neighbouring ranges share their bound, so no record is missed or done twice even when the
  // division leaves a remainder: three threads get 0-16666, 16666-33333 and 33333-50000.
  for (int t = 0; t < nt; t++)
    pool.emplace_back(run, std::cref(b), std::ref(t1), std::ref(t2), NRec * t / nt, NRec * (t + 1) / nt);
  for (std::thread& t : pool) t.join();
  const double threaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int differ = 0;
  double amin = 1e30, amax = 0.;
  for (int r = 0; r < NRec; r++) {
    if (t1[r] != s1[r] || t2[r] != s2[r]) differ++;
    const double a = gauss.GridVolume / s2[r];
    amin = std::min(amin, a);
    amax = std::max(amax, a);
  }
  // Stays 0 if the file cannot be opened, and the ratio is then printed as 0 instead of dividing
  // by zero.
  double numpy = 0.;
  {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/absorption_numpy.txt");
    in >> numpy;
  }
  const double evals = static_cast<double>(NRec) * gauss.NGridPt;
  const double rate = evals / best;
  std::printf("absorption: %d records x %d points x %d faces, A* %.4f to %.4f\n", NRec, gauss.NGridPt, plochy.NFaces,
              amin, amax);
  std::printf("  one thread: %.3f s, %.3e evaluations/s (target >= 1e8)\n", best, rate);
  std::printf("  numpy:      %.3e evaluations/s, ratio %.1f (target >= 4)\n", numpy, numpy > 0 ? rate / numpy : 0.);
  std::printf("  %d threads: %.3f s, %.3e evaluations/s, %d records differ from the serial sums\n", nt, threaded,
              evals / threaded, differ);
  return differ != 0;
}
