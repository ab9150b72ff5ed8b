// One observation into the normal equations. The vectors are buffered and added in blocks of
// BlockObs (a rank-k update), rows of the matrix shared out between threads; every element
// is summed in the same order whatever the number of threads.
#include <algorithm>
#include <cmath>
#include <thread>

#include "crystal/keys.h"
#include "platform/units.h"
#include "platform/messages.h"
#include "refine/kdoco.h"
#include "refine/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sfcalc.h"

namespace vorn {

NormalEq normeq;

namespace {

constexpr int BlockObs = 64;  // observations per block update; a multiple of 4

using V4 = double __attribute__((vector_size(32), aligned(8)));

// Rows r0 .. r1 - 1 (0-based) of the packed matrix, four observations and four rows at a
// time. Thread ranges start at multiples of four, so every element sees the same sums.
__attribute__((target_clones("arch=x86-64-v3", "default")))
void blockrows(double* A, const double* G, const double* U, int n, int nobs, int r0, int r1) {
  for (int k = 0; k < nobs; k += 4) {
    const double* g0 = G + static_cast<size_t>(k) * n;
    const double* g1 = g0 + n;
    const double* g2 = g1 + n;
    const double* g3 = g2 + n;
    const double* u0 = U + static_cast<size_t>(k) * n;
    const double* u1 = u0 + n;
    const double* u2 = u1 + n;
    const double* u3 = u2 + n;
    for (int i = r0; i < r1; i += 4) {
      const int rows = std::min(4, r1 - i);
      double c[4][4];
      double* a[4];
      for (int r = 0; r < rows; ++r) {
        a[r] = A + 1 + static_cast<size_t>(i + r) * (i + r + 1) / 2;
        c[r][0] = u0[i + r];
        c[r][1] = u1[i + r];
        c[r][2] = u2[i + r];
        c[r][3] = u3[i + r];
      }
      auto add = [&](int r, int j) {
        a[r][j] += (c[r][0] * g0[j] + c[r][1] * g1[j]) + (c[r][2] * g2[j] + c[r][3] * g3[j]);
      };
      int j = 0;
      if (rows == 4) {
        V4 cv[4][4];
        for (int r = 0; r < 4; ++r)
          for (int m = 0; m < 4; ++m) cv[r][m] = V4{c[r][m], c[r][m], c[r][m], c[r][m]};
        for (; j + 3 <= i; j += 4) {
          const V4 x0 = *reinterpret_cast<const V4*>(g0 + j);
          const V4 x1 = *reinterpret_cast<const V4*>(g1 + j);
          const V4 x2 = *reinterpret_cast<const V4*>(g2 + j);
          const V4 x3 = *reinterpret_cast<const V4*>(g3 + j);
          for (int r = 0; r < 4; ++r) {
            V4* ar = reinterpret_cast<V4*>(a[r] + j);
            *ar += (cv[r][0] * x0 + cv[r][1] * x1) + (cv[r][2] * x2 + cv[r][3] * x3);
          }
        }
      }
      for (int r = 0; r < rows; ++r)
        for (int jj = j; jj <= i + r; ++jj) add(r, jj);
    }
  }
}

// Row where the lower triangle of rows 0 .. n - 1 is cut at fraction f of its area, rounded
// down to a multiple of four.
int cutrow(int n, double f) {
  const int r = static_cast<int>(std::sqrt(f) * n);
  return std::min(n, r / 4 * 4);
}

}  // namespace

void normeqreset(int n) {
  normeq.N = n;
  const size_t nel = static_cast<size_t>(n) * (n + 1) / 2;
  normeq.A.assign(nel + 1, 0.);
  normeq.b.assign(static_cast<size_t>(n) + 1, 0.);
  normeq.NBuffered = 0;
  normeq.G.assign(static_cast<size_t>(BlockObs) * n, 0.);
  normeq.U.assign(static_cast<size_t>(BlockObs) * n, 0.);
  normeq.Dy.assign(BlockObs, 0.);
  normeq.Compressed.assign(static_cast<size_t>(n) + 1, 0.f);
}

void normeqflush() {
  NormalEq& q = normeq;
  const int nobs = q.NBuffered, n = q.N;
  if (nobs == 0 || n == 0) return;
  // Empty places of the last block add exact zeros.
  const int padded = (nobs + 3) / 4 * 4;
  for (int k = nobs; k < padded; ++k) {
    std::fill_n(q.G.begin() + static_cast<size_t>(k) * n, n, 0.);
    std::fill_n(q.U.begin() + static_cast<size_t>(k) * n, n, 0.);
    q.Dy[k] = 0.;
  }
  for (int i = 0; i < n; ++i) {
    double s = 0.;
    for (int k = 0; k < padded; ++k) s += q.Dy[k] * q.U[static_cast<size_t>(k) * n + i];
    q.b[i + 1] += s;
  }
  const int nt = std::max(1, std::min(q.NThreads, n / 64));
  if (nt == 1) {
    blockrows(q.A.data(), q.G.data(), q.U.data(), n, padded, 0, n);
  } else {
    std::vector<std::thread> pool;
    int r0 = 0;
    for (int t = 1; t <= nt; ++t) {
      const int r1 = t == nt ? n : cutrow(n, static_cast<double>(t) / nt);
      if (r1 > r0)
        pool.emplace_back(blockrows, q.A.data(), q.G.data(), q.U.data(), n, padded, r0, r1);
      r0 = std::max(r0, r1);
    }
    for (auto& th : pool) th.join();
  }
  q.NBuffered = 0;
}

void sumarefineobs(const float* g, float wt, float dy) {
  NormalEq& q = normeq;
  if (q.N != npcom.NPar) normeqreset(npcom.NPar);
  const int n = q.N;
  double* gk = q.G.data() + static_cast<size_t>(q.NBuffered) * n;
  double* uk = q.U.data() + static_cast<size_t>(q.NBuffered) * n;
  const double w = wt;
  for (int i = 0; i < n; ++i) {
    gk[i] = g[i + 1];
    uk[i] = w * gk[i];
  }
  q.Dy[q.NBuffered] = dy;
  if (++q.NBuffered == BlockObs) normeqflush();
}

void sumarefine() {
  NormalEq& q = normeq;
  if (q.N != npcom.NPar) normeqreset(npcom.NPar);
  const auto& der = derivs.DA;
  std::vector<float>& c = q.Compressed;
  int k = 0;
  auto take = [&](int from, int to) {
    for (int p = std::max(from, 1); p <= to; ++p)
      if (keys.Key(p) != 0 && k < q.N) c[++k] = der[p];
  };
  take(1, npcom.KiEndMain);
  take(npcom.KiBegMolAt, npcom.KiEndMolAt);
  take(KiMolFirst, npcom.KiEndMolPos);
  if (k != q.N) {
    // The keys changed after the matrix was set up: the matrix would mix parameters.
    fechybne(-1.f, -1.f, "the number of refined parameters does not agree with the matrix",
             "of the normal equations", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  sumarefineobs(c.data(), refl.wt, refl.dy);
}

}  // namespace vorn
