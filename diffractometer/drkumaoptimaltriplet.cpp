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

// The largest score of a block in single precision with loose bounds: only blocks that could
// hold a better triple go through the exact test.
__attribute__((optimize("O3"))) float blockmax(const Search& s, const float* ci, const float* cj, float cij,
                                                float lij, int k0, int k1) {
  const float base = 1.f - cij * cij, two = 2.f * cij;
  float m = -1.f;
  if (s.mode == 1) {
    for (int k = k0; k < k1; k++) {
      const float x = ci[k], y = cj[k];
      const float g = base - x * x - y * y + two * x * y;
      const float w = g * lij * s.len[k];
      const float v = (w >= s.wminf && g >= s.gminf) ? 1.f / w : -1.f;
      m = v > m ? v : m;
    }
  } else {
    for (int k = k0; k < k1; k++) {
      const float x = ci[k], y = cj[k];
      const float g = base - x * x - y * y + two * x * y;
      const float w = g * lij * s.len[k];
      const float v = (w >= s.wminf && w <= s.wmaxf) ? g : -1.f;
      m = v > m ? v : m;
    }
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
  s.wminf = static_cast<float>(s.wmin * (1. - 1e-4));
  s.wmaxf = volmin > 0.f ? static_cast<float>(1. / double(volmin) * (1. + 1e-4)) : 3.4e38f;
  s.gminf = angvolmin - 1e-5f;
  s.n = n;
  s.cos = cos.data();
  s.len = len.data();
  for (int i = 0; i < n - 2; i++) {
    const float* ci = s.cos + static_cast<size_t>(i) * n;
    for (int j = i + 1; j < n - 1; j++) {
      const float* cj = s.cos + static_cast<size_t>(j) * n;
      const float lij = len[static_cast<size_t>(i)] * len[static_cast<size_t>(j)];
      for (int k0 = j + 1; k0 < n; k0 += Block) {
        const int k1 = std::min(n, k0 + Block);
        const float m = blockmax(s, ci, cj, ci[j], lij, k0, k1);
        if (m < 0.f) continue;
        const double trigger = s.mode == 1 ? s.best * (1. - 1e-3) : s.best - 1e-5;
        if (m >= trigger) exact(s, i, j, k0, k1);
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
