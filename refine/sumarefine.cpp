// One observation into the normal equations. The vectors are buffered and added in blocks of
// BlockObs (a rank-k update), chunks of rows of the matrix shared out between threads; every
// element is summed in the same order whatever the number of threads.
#include <algorithm>
#include <atomic>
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

using V4 = double __attribute__((vector_size(32), aligned(8)));

constexpr int BlockObs = 256;  // observations per block update; a multiple of 4

// Rows r0 .. r1 - 1 (0-based) of the packed matrix. Four rows at a time, the columns in
// tiles that stay in the first-level cache while the buffered observations pass over them
// four at a time, in ascending order. Ranges start at multiples of four, so every element
// sees the same sums however the rows are shared out.
__attribute__((target_clones("arch=x86-64-v3", "default")))
void blockrows(double* A, double* b, const double* G, const double* U, const double* dy, int n,
               int nobs, int r0, int r1) {
  constexpr int Tile = 128;
  for (int i = r0; i < r1; ++i) {
    double s = 0.;
    for (int k = 0; k < nobs; ++k) s += dy[k] * U[static_cast<size_t>(k) * n + i];
    b[i + 1] += s;
  }
  // Column tiles outside the rows, so that the tile of the buffered observations stays in the
  // second-level cache while all rows pass over it.
  for (int j0 = 0; j0 < r1; j0 += Tile) {
    for (int i = r0; i + 4 <= r1; i += 4) {
      const int jvec = (i + 1) / 4 * 4;
      if (jvec <= j0) continue;
      const int j1 = std::min(jvec, j0 + Tile);
      double* a[4];
      for (int r = 0; r < 4; ++r) a[r] = A + 1 + static_cast<size_t>(i + r) * (i + r + 1) / 2;
      for (int k = 0; k < nobs; k += 4) {
        const double* g0 = G + static_cast<size_t>(k) * n;
        const double* g1 = g0 + n;
        const double* g2 = g1 + n;
        const double* g3 = g2 + n;
        V4 cv[4][4];
        for (int r = 0; r < 4; ++r)
          for (int m = 0; m < 4; ++m) {
            const double c = U[static_cast<size_t>(k + m) * n + i + r];
            cv[r][m] = V4{c, c, c, c};
          }
        for (int j = j0; j < j1; j += 4) {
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
    }
  }
  // Columns from the vector part's end to the diagonal, one row at a time.
  for (int i = r0; i < r1; i += 4) {
    const int rows = std::min(4, r1 - i);
    double* a[4];
    for (int r = 0; r < rows; ++r) a[r] = A + 1 + static_cast<size_t>(i + r) * (i + r + 1) / 2;
    const int jvec = rows == 4 ? (i + 1) / 4 * 4 : 0;
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < nobs; k += 4) {
        const double* g0 = G + static_cast<size_t>(k) * n;
        const double* g1 = g0 + n;
        const double* g2 = g1 + n;
        const double* g3 = g2 + n;
        const double* u = U + static_cast<size_t>(k) * n + i + r;
        const double c0 = u[0], c1 = u[n], c2 = u[2 * n], c3 = u[3 * n];
        for (int j = jvec; j <= i + r; ++j) a[r][j] += (c0 * g0[j] + c1 * g1[j]) + (c2 * g2[j] + c3 * g3[j]);
      }
  }
}

// Rows go out in chunks, the longest first, to whichever thread is free: the cost per element
// differs between short and long rows, so equal areas would not end together.
constexpr int ChunkRows = 64;  // a multiple of 4

void chunkworker(std::atomic<int>* next, int nchunks, int nobs) {
  NormalEq& q = normeq;
  for (;;) {
    const int c = nchunks - 1 - next->fetch_add(1);
    if (c < 0) return;
    blockrows(q.A.data(), q.b.data(), q.G.data(), q.U.data(), q.Dy.data(), q.N, nobs, c * ChunkRows,
              std::min(q.N, (c + 1) * ChunkRows));
  }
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
  const int nchunks = (n + ChunkRows - 1) / ChunkRows;
  const int nt = std::max(1, std::min(q.NThreads, nchunks));
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 1; t < nt; ++t) pool.emplace_back(chunkworker, &next, nchunks, padded);
  chunkworker(&next, nchunks, padded);
  for (auto& th : pool) th.join();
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

namespace {

// f(p) for every refined place p of the derivative vector, in the order of the compression.
template <class F>
void eachrefined(F f) {
  auto take = [&](int from, int to) {
    for (int p = std::max(from, 1); p <= to; ++p)
      if (keys.Key(p) != 0) f(p);
  };
  take(1, npcom.KiEndMain);
  take(npcom.KiBegMolAt, npcom.KiEndMolAt);
  take(KiMolFirst, npcom.KiEndMolPos);
}

}  // namespace

void refinedplaces(std::vector<int>& places) {
  places.clear();
  eachrefined([&](int p) { places.push_back(p); });
}

void sumarefine() {
  NormalEq& q = normeq;
  if (q.N != npcom.NPar) normeqreset(npcom.NPar);
  const auto& der = derivs.DA;
  std::vector<float>& c = q.Compressed;
  int k = 0;
  eachrefined([&](int p) {
    if (k < q.N) c[++k] = der[p];
  });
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
