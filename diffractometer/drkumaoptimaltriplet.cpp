#include "diffractometer/drkumaoptimaltriplet.h"

#include <algorithm>
#include <vector>

#include "diffractometer/drpeaks.h"

namespace vorn {

namespace {

constexpr int Block = 64;

struct Search {
  int mode;
  double wmin, volmin, angmin;
  float wminf, wmaxf, gminf;
  int n;
  const float* cos;  // n x n of the selected peaks
  const float* len;
  double slack = 0.;
  double best = 0.;
  int a = -1, b = -1, c = -1;
};

// The exact test of the triples (i, j, k0..k1 - 1), in double precision.
void exact(Search& s, int i, int j, int k0, int k1) {
  const float* ci = s.cos + static_cast<size_t>(i) * s.n;
  const float* cj = s.cos + static_cast<size_t>(j) * s.n;
  const double cij = ci[j], lij = double(s.len[i]) * s.len[j];
  for (int k = k0; k < k1; k++) {
    const double cik = ci[k], cjk = cj[k];
    const double g = 1. - cik * cik - cjk * cjk - cij * cij + 2. * cij * cik * cjk;
    const double w = g * lij * s.len[k];
    if (!(w >= s.wmin)) continue;
    const double v = 1. / w;
    double score;
    if (s.mode == 1) {
      if (!(g >= s.angmin)) continue;
      score = v;
    } else {
      if (!(v >= s.volmin)) continue;
      score = g;
    }
    if (score > s.best) {
      s.best = score;
      s.a = i;
      s.b = j;
      s.c = k;
    }
  }
}

// Single-precision screens of a block with loose bounds: only blocks that could hold a better
// triple go through the exact test. Mode 1 (score 1/W): the smallest W of the triples with
// W >= wmin and G >= gmin, 3e38 when none. Mode 2 (score G): the largest G with
// wmin <= W <= wmax, -1 when none.
// Vectorised under relaxed rules: the screens only choose the blocks of the exact test.
#define SCREEN __attribute__((optimize("O3", "fast-math"), noinline))
SCREEN float screen1(const float* __restrict ci, const float* __restrict cj, const float* __restrict len,
                     float base, float two, float lij, float wmin, float gmin, int k0, int k1) {
  float m = 3e38f;
  for (int k = k0; k < k1; k++) {
    const float x = ci[k], y = cj[k];
    const float g = base - x * x - y * y + two * x * y;
    const float w = g * lij * len[k];
    const float v = (w >= wmin && g >= gmin) ? w : 3e38f;
    m = v < m ? v : m;
  }
  return m;
}
SCREEN float screen2(const float* __restrict ci, const float* __restrict cj, const float* __restrict len,
                     float base, float two, float lij, float wmin, float wmax, int k0, int k1) {
  float m = -1.f;
  for (int k = k0; k < k1; k++) {
    const float x = ci[k], y = cj[k];
    const float g = base - x * x - y * y + two * x * y;
    const float w = g * lij * len[k];
    const float v = (w >= wmin && w <= wmax) ? g : -1.f;
    m = v > m ? v : m;
  }
  return m;
}

}  // namespace

bool drkumaoptimaltriplet(int mode, float volmin, float volmax, float angvolmin, int* t) {
  const Drpeaks& p = drpeaks;
  std::vector<int> sel;
  for (int i = 1; i <= p.NPeak; i++)
    if (p.PeakState(i) != 0) sel.push_back(i);
  const int n = static_cast<int>(sel.size());
  if (n < 3 || p.PeakCos.empty()) return false;
  std::vector<float> cos(static_cast<size_t>(n) * n), len(static_cast<size_t>(n));
  for (int a = 0; a < n; a++) {
    len[static_cast<size_t>(a)] = p.PeakLen(sel[static_cast<size_t>(a)]);
    const float* col = &p.PeakCos[static_cast<size_t>(sel[static_cast<size_t>(a)] - 1) * MaxPeaks];
    for (int b = 0; b < n; b++) cos[static_cast<size_t>(a) * n + b] = col[sel[static_cast<size_t>(b)] - 1];
  }
  Search s{};
  s.mode = mode == 1 ? 1 : 2;
  s.wmin = 1. / double(volmax);
  s.volmin = volmin;
  s.angmin = angvolmin;
  // G of single precision is off by a few units of 1e-7 at most: W by that times the lengths.
  double lmax = 0.;
  for (float l : len) lmax = std::max(lmax, double(l));
  s.slack = 2e-6 * lmax * lmax * lmax;
  s.wminf = static_cast<float>(s.wmin * (1. - 1e-4) - s.slack);
  s.wmaxf = volmin > 0.f ? static_cast<float>(1. / double(volmin) * (1. + 1e-4) + s.slack) : 3.4e38f;
  s.gminf = angvolmin - 1e-5f;
  s.n = n;
  s.cos = cos.data();
  s.len = len.data();
  for (int i = 0; i < n - 2; i++) {
    const float* ci = s.cos + static_cast<size_t>(i) * n;
    for (int j = i + 1; j < n - 1; j++) {
      const float* cj = s.cos + static_cast<size_t>(j) * n;
      const float lij = len[static_cast<size_t>(i)] * len[static_cast<size_t>(j)];
      const float cij = ci[j], base = 1.f - cij * cij, two = 2.f * cij;
      for (int k0 = j + 1; k0 < n; k0 += Block) {
        const int k1 = std::min(n, k0 + Block);
        if (s.mode == 1) {
          const float m = screen1(ci, cj, s.len, base, two, lij, s.wminf, s.gminf, k0, k1);
          // A better V is a smaller W: best V 0 takes any block with a valid triple.
          if (m < 3e38f && (s.best <= 0. || m <= (1. / s.best) * (1. + 1e-3) + s.slack)) exact(s, i, j, k0, k1);
        } else {
          const float m = screen2(ci, cj, s.len, base, two, lij, s.wminf, s.wmaxf, k0, k1);
          if (m >= 0.f && m >= s.best - 1e-5) exact(s, i, j, k0, k1);
        }
      }
    }
  }
  if (s.a < 0) return false;
  t[0] = sel[static_cast<size_t>(s.a)];
  t[1] = sel[static_cast<size_t>(s.b)];
  t[2] = sel[static_cast<size_t>(s.c)];
  return true;
}

}  // namespace vorn
