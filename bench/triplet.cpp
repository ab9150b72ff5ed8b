// The optimal-triplet search of the indexing tool on 2000 selected peaks (1.3e9 triples, held
// cosines and lengths), and in the same run a plain triple loop that forms the cosines of each
// triple, on the first 400 peaks; rates in triples per second, one core.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "diffractometer/drkumaoptimaltriplet.h"
#include "diffractometer/drpeaks.h"

using namespace vorn;

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain search: the cosines of every triple formed from the vectors.
bool plain(int n, int mode, double volmin, double volmax, double angvolmin, int* t) {
  const Drpeaks& p = drpeaks;
  auto cosine = [&](int i, int j) {
    double d = 0.;
    for (int k = 1; k <= 3; k++) d += double(p.PeakX(k, i)) * p.PeakX(k, j);
    return d / (double(p.PeakLen(i)) * p.PeakLen(j));
  };
  double best = 0.;
  bool found = false;
  for (int i = 1; i <= n; i++)
    for (int j = i + 1; j <= n; j++)
      for (int k = j + 1; k <= n; k++) {
        const double cij = cosine(i, j), cik = cosine(i, k), cjk = cosine(j, k);
        const double g = 1. - cik * cik - cjk * cjk - cij * cij + 2. * cij * cik * cjk;
        const double w = g * p.PeakLen(i) * p.PeakLen(j) * p.PeakLen(k);
        if (w < 1. / volmax) continue;
        const double v = 1. / w;
        double s;
        if (mode == 1) {
          if (g < angvolmin) continue;
          s = v;
        } else {
          if (v < volmin) continue;
          s = g;
        }
        if (s > best) {
          best = s;
          t[0] = i, t[1] = j, t[2] = k;
          found = true;
        }
      }
  return found;
}

}  // namespace

int main() {
  // Reciprocal-lattice vectors of a 10.3 x 12.1 x 15.7 A cell, random orientation and indices.
  std::mt19937 rng(2000);
  std::uniform_int_distribution<int> idx(-9, 9);
  const double ub[3][3] = {{0.071, -0.052, 0.012}, {0.055, 0.063, -0.021}, {0.009, 0.018, 0.061}};
  Drpeaks& p = drpeaks;
  p.NPeak = 0;
  while (p.NPeak < MaxPeaks) {
    const int h[3] = {idx(rng), idx(rng), idx(rng)};
    if (h[0] == 0 && h[1] == 0 && h[2] == 0) continue;
    float x[4] = {0.f, 0.f, 0.f, 0.f};
    for (int i = 0; i < 3; i++) x[i] = static_cast<float>(ub[i][0] * h[0] + ub[i][1] * h[1] + ub[i][2] * h[2]);
    drpeakadd(x, 1000, nullptr);
  }
  drpeakderived();
  const double n = MaxPeaks, triples = n * (n - 1) * (n - 2) / 6.;
  const int m = 400;
  const double ptriples = double(m) * (m - 1) * (m - 2) / 6.;
  for (int mode : {1, 2}) {
    int t[3] = {0, 0, 0}, u[3] = {0, 0, 0};
    auto t0 = std::chrono::steady_clock::now();
    drkumaoptimaltriplet(mode, 10.f, 5000.f, 0.2f, t);
    const double fast = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    plain(m, mode, 10., 5000., 0.2, u);
    const double slow = seconds(t0);
    // The same choice on the first 400 peaks.
    for (int i = m + 1; i <= MaxPeaks; i++) p.PeakState(i) = 0;
    int v[3] = {0, 0, 0};
    drkumaoptimaltriplet(mode, 10.f, 5000.f, 0.2f, v);
    for (int i = m + 1; i <= MaxPeaks; i++) p.PeakState(i) = 1;
    std::printf("mode %d: search %.3f s for %d peaks (%.3g triples/s), plain loop %.3f s for %d peaks "
                "(%.3g triples/s), ratio %.1f; triplets %d %d %d, on 400: %d %d %d / plain %d %d %d\n",
                mode, fast, MaxPeaks, triples / fast, slow, m, ptriples / slow, (triples / fast) / (ptriples / slow),
                t[0], t[1], t[2], v[0], v[1], v[2], u[0], u[1], u[2]);
  }
}
