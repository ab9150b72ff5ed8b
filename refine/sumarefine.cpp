// One observation into the normal equations. The vectors are buffered and added in blocks of
// BlockObs by the library's rank-k updates into fixed upper tiles of the matrix (dsyrk on the
// diagonal, dgemm off it); the tiles are shared out between threads, each tile a single call,
// so every element is the same whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "crystal/keys.h"
#include "platform/units.h"
#include "platform/messages.h"
#include "refine/blas.h"
#include "refine/kdoco.h"
#include "refine/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sfcalc.h"
#include "refine/threadpool.h"

namespace vorn {

NormalEq normeq;

namespace {

constexpr int BlockObs = 512;  // observations per block update
constexpr int MaxTile = 256, MinTile = 64;

// At least four tiles a side when the order allows it, so that a few hundred parameters
// still give the threads work; the tiling follows the order alone, not the thread count.
int tileorder(int n) { return std::min(n, std::clamp((n + 31) / 32 * 8, MinTile, MaxTile)); }

double* tile(NormalEq& q, int ti, int tj) {
  return q.Tiles.data() + (static_cast<size_t>(tj) * (tj + 1) / 2 + ti) * q.Tile * q.Tile;
}

int tilesize(const NormalEq& q, int t) { return std::min(q.Tile, q.N - t * q.Tile); }

// Tile number c of the upper triangle (row-tile ti <= column-tile tj) += sign * G G^T.
void tileupdate(NormalEq& q, int c, const double* g, int nobs, double sign, double beta) {
  int tj = 0;
  while ((tj + 1) * (tj + 2) / 2 <= c) ++tj;
  const int ti = c - tj * (tj + 1) / 2;
  const int mi = tilesize(q, ti), mj = tilesize(q, tj), ld = q.N, lt = q.Tile;
  double* t = tile(q, ti, tj);
  if (ti == tj)
    dsyrk_("U", "N", &mi, &nobs, &sign, g + static_cast<size_t>(ti) * lt, &ld, &beta, t, &lt);
  else
    dgemm_("N", "T", &mi, &mj, &nobs, &sign, g + static_cast<size_t>(ti) * lt, &ld,
           g + static_cast<size_t>(tj) * lt, &ld, &beta, t, &lt);
}

void tilepass(NormalEq& q, const double* g, int nobs, double sign) {
  const int ntiles = q.NTiles * (q.NTiles + 1) / 2;
  const double beta = q.Fresh ? 0. : 1.;
  // The right-hand side is one more task, a single call whatever the thread count.
  const int one = 1, n = q.N;
  const double unit = 1.;
  const double* v = g == q.Gp.data() ? q.Vp.data() : q.Vn.data();
  std::atomic<int> next{0};
  const int nt = std::max(1, std::min(q.NThreads, ntiles + 1));
  blasthreads(1);
  threadpoolrun(nt, [&](int) {
    for (int c; (c = next.fetch_add(1)) <= ntiles;)
      if (c == 0)
        dgemv_("N", &n, &nobs, &sign, g, &n, v, &one, &unit, q.b.data() + 1, &one);
      else
        tileupdate(q, c - 1, g, nobs, sign, beta);
  });
  q.Fresh = false;
}

// The buffered observations into the tiles.
void blockupdate(NormalEq& q) {
  if (q.NPos > 0) tilepass(q, q.Gp.data(), q.NPos, 1.);
  if (q.NNeg > 0) tilepass(q, q.Gn.data(), q.NNeg, -1.);
  q.NPos = q.NNeg = q.NBuffered = 0;
}

}  // namespace

void normeqreset(int n) {
  NormalEq& q = normeq;
  q.N = n;
  const size_t nel = static_cast<size_t>(n) * (n + 1) / 2;
  q.A.assign(nel + 1, 0.);
  q.b.assign(static_cast<size_t>(n) + 1, 0.);
  q.NPos = q.NNeg = q.NBuffered = 0;
  q.Gp.assign(static_cast<size_t>(BlockObs) * n, 0.);
  q.Vp.assign(BlockObs, 0.);
  q.Gn.clear();
  q.Vn.clear();
  q.Tile = tileorder(n);
  q.NTiles = q.Tile > 0 ? (n + q.Tile - 1) / q.Tile : 0;
  q.Tiles.assign(static_cast<size_t>(q.NTiles) * (q.NTiles + 1) / 2 * q.Tile * q.Tile, 0.);
  q.Fresh = true;
  q.Compressed.assign(static_cast<size_t>(n) + 1, 0.f);
  refinedplaces(q.Places);
}

int normeqtasks(int n) {
  if (n <= 0) return 0;
  const int t = tileorder(n), nt = (n + t - 1) / t;
  return nt * (nt + 1) / 2 + 1;
}

void normeqflush() {
  NormalEq& q = normeq;
  if (q.N == 0) return;
  blockupdate(q);
  if (q.Fresh) return;
  // Packed element (i, j), j <= i, is row j, column i of the upper tiles.
  for (int i = 0; i < q.N; ++i) {
    const int tj = i / q.Tile, ci = i % q.Tile;
    double* a = q.A.data() + 1 + static_cast<size_t>(i) * (i + 1) / 2;
    for (int ti = 0; ti <= tj; ++ti) {
      const double* col = tile(q, ti, tj) + static_cast<size_t>(ci) * q.Tile;
      const int rows = ti < tj ? q.Tile : ci + 1;
      double* ar = a + static_cast<size_t>(ti) * q.Tile;
      for (int r = 0; r < rows; ++r) ar[r] += col[r];
    }
  }
  q.Fresh = true;
}

void sumarefineobs(const float* g, float wt, float dy) {
  NormalEq& q = normeq;
  if (q.N != npcom.NPar) normeqreset(npcom.NPar);
  const int n = q.N;
  if (n == 0) return;
  const bool neg = wt < 0.f;
  if (neg && q.Gn.empty()) {
    q.Gn.assign(static_cast<size_t>(BlockObs) * n, 0.);
    q.Vn.assign(BlockObs, 0.);
  }
  int& k = neg ? q.NNeg : q.NPos;
  double* gk = (neg ? q.Gn : q.Gp).data() + static_cast<size_t>(k) * n;
  const double r = std::sqrt(std::fabs(static_cast<double>(wt)));
  for (int i = 0; i < n; ++i) gk[i] = r * g[i + 1];
  (neg ? q.Vn : q.Vp)[static_cast<size_t>(k)] = r * dy;
  ++q.NBuffered;
  if (++k == BlockObs) blockupdate(q);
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
  if (static_cast<int>(q.Places.size()) != q.N) {
    // The keys changed after the matrix was set up: the matrix would mix parameters.
    fechybne(-1.f, -1.f, "the number of refined parameters does not agree with the matrix",
             "of the normal equations", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const auto& der = derivs.DA;
  float* c = q.Compressed.data();
  for (int k = 0; k < q.N; ++k) c[k + 1] = der[static_cast<size_t>(q.Places[static_cast<size_t>(k)])];
  sumarefineobs(c, refl.wt, refl.dy);
}

}  // namespace vorn
