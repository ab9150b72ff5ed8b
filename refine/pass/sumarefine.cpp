// One observation into the normal equations. The vectors are buffered and added in blocks
// (blockobs of them) by the library's rank-k updates into fixed upper tiles of the matrix
// (dsyrk on the diagonal, dgemm off it); every tile gets a single call per block in the order
// of the blocks, so every element is the same whatever the number of threads. The tiles are
// shared out between threads, or, for blocks of a small matrix that a pass defers and adds on
// its threads between other work, the blocks: one thread writes a block's rows and adds it to
// every tile, each tile once the block before is in it, so that the rows stay in its cache.
// The rows of deferred observations are written later, on the threads: by the block's task,
// or, for a block not yet full when a batch is taken, by the first tasks of that batch.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "crystal/model/keys.h"
#include "platform/blocks/units.h"
#include "platform/messages/messages.h"
#include "refine/pass/blas.h"
#include "refine/commands/kdoco.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/pass/threadpool.h"
#include "refine/pass/waitword.h"

namespace vorn {

NormalEq normeq;

namespace {

constexpr int MaxTile = 512, MinTile = 64;

// Up to a few hundred parameters the matrix and a short block of rows stay in a core's cache
// together: such blocks are added one to a thread. A large matrix, which each block reads and
// writes whole, takes long blocks, shared out by tiles. The order alone decides, not the
// thread count.
bool smallorder(int n) { return n <= 384; }
int blockobs(int n) { return smallorder(n) ? 128 : 512; }
// Such a matrix has two sets of tiles, the blocks taking them in turn, so that two blocks go in
// at once; the sets are summed at the flush.
int tilesets(int n) { return smallorder(n) ? 2 : 1; }

// At least four tiles a side when the order allows it, so that a few hundred parameters
// still give the threads work; the tiling follows the order alone, not the thread count.
int tileorder(int n) { return std::min(n, std::clamp((n + 31) / 32 * 8, MinTile, MaxTile)); }

int ntiles(const NormalEq& q) { return q.NTiles * (q.NTiles + 1) / 2; }

double* tile(NormalEq& q, int ti, int tj, int set) {
  return q.Tiles.data() + (static_cast<size_t>(set) * ntiles(q) + static_cast<size_t>(tj) * (tj + 1) / 2 + ti) * q.Tile * q.Tile;
}

int tilesize(const NormalEq& q, int t) { return std::min(q.Tile, q.N - t * q.Tile); }

// Tile (ti, tj) of the upper triangle, ti <= tj, of a set += sign * G G^T.
void tileupdate(NormalEq& q, int ti, int tj, int set, const double* g, int nobs, double sign, double beta) {
  const int mi = tilesize(q, ti), mj = tilesize(q, tj), ld = q.N, lt = q.Tile;
  double* t = tile(q, ti, tj, set);
  if (ti == tj)
    dsyrk_("U", "N", &mi, &nobs, &sign, g + static_cast<size_t>(ti) * lt, &ld, &beta, t, &lt);
  else
    dgemm_("N", "T", &mi, &mj, &nobs, &sign, g + static_cast<size_t>(ti) * lt, &ld,
           g + static_cast<size_t>(tj) * lt, &ld, &beta, t, &lt);
}

// A buffered row still to be written: row = r g(1..N).
struct RowFill {
  const float* g;
  double r;
  double* row;
};

// A full block of buffered observations on its way into the tiles, with its place in the order
// of the blocks since the last flush and its rows still to be written.
struct QueuedBlock {
  BlockBuffer g;
  std::vector<double> v;
  int nobs = 0;
  double sign = 1.;
  int seq = 0;
  std::vector<RowFill> fills;
};

// Blocks wait here in the order they were filled; a batch is the front of the queue that
// the threads add while the pass fills the next blocks. Buffers go back to the spares.
// A batch of a small order that the pass takes while deferred goes by blocks, every other by
// tiles, on all threads. nextseq: the blocks since the last flush (none: the tiles hold
// nothing).
struct BlockQueue {
  std::vector<std::unique_ptr<QueuedBlock>> queue, spare;
  std::vector<const QueuedBlock*> batch;
  bool deferred = false, byblocks = false;
  int nextseq = 0;
};
BlockQueue blockqueue;

// Per part of the update (the tiles of each set, the right-hand side last) the blocks added to
// it: block seq goes into its set's tiles when those before it in the set are in, into the
// right-hand side when all blocks before it are.
std::vector<WaitWord> tiledone;

// No block since the flush, in any part (n parts, or as many as before when more).
void blocksanew(size_t n) {
  if (n > tiledone.size()) tiledone = std::vector<WaitWord>(n);
  for (WaitWord& t : tiledone) t.store(0);
  blockqueue.nextseq = 0;
}

// Rows whose writing waits for the next batch, and those of the batch not in its blocks: its
// first tasks write them, RowsPerTask each, and every later task waits until they are all
// written, as do the readers of the vectors (normeqrowswritten), until the block tasks too have
// written theirs (nblockfills of them have rows).
constexpr int RowsPerTask = 32;
struct RowFills {
  std::vector<RowFill> waiting, taken;
  int ntasks = 0, nblockfills = 0;
  WaitWord done;
};
RowFills rowfills;

void writerows(const NormalEq& q, int c);
void waitrows();
void scaledrow(const float* __restrict g, double r, double* __restrict row, int n);
void blocktask(NormalEq& q, const QueuedBlock& k);

// The counter of part c of block k, and the count it waits for.
WaitWord& partdone(const NormalEq& q, int c, const QueuedBlock& k, int& before) {
  const int nsets = tilesets(q.N), nt = ntiles(q);
  if (c == nt) {
    before = k.seq;
    return tiledone[nsets * nt];
  }
  before = k.seq / nsets;
  return tiledone[k.seq % nsets * nt + c];
}

// Part c of a block's update: the tiles off the diagonal (the larger ones) first, then those
// on it, the right-hand side (c = NTiles(NTiles + 1)/2) last; g holds the block's rows.
void blockpart(NormalEq& q, int c, const QueuedBlock& k, const double* g) {
  const int one = 1, n = q.N, off = q.NTiles * (q.NTiles - 1) / 2;
  int ti = c - off, tj = ti;
  if (c < off) {
    for (tj = 1; tj * (tj + 1) / 2 <= c; ++tj) {
    }
    ti = c - tj * (tj - 1) / 2;
  }
  const double unit = 1.;
  const int nsets = tilesets(q.N);
  if (ti == q.NTiles)
    dgemv_("N", &n, &k.nobs, &k.sign, g, &n, k.v.data(), &one, &unit, q.b.data() + 1, &one);
  else  // the first block of each set after a flush overwrites its tiles
    tileupdate(q, ti, tj, k.seq % nsets, g, k.nobs, k.sign, k.seq < nsets ? 0. : 1.);
  int before = 0;
  partdone(q, c, k, before).store(before + 1);
}

// Task c of the batch: by tiles, part c of every block one after another, so that every
// element gets the same calls whatever the thread count.
void batchtask(NormalEq& q, int c) {
  if (c < rowfills.ntasks) return writerows(q, c);
  c -= rowfills.ntasks;
  if (blockqueue.byblocks) return blocktask(q, *blockqueue.batch[static_cast<size_t>(c)]);
  waitrows();
  for (const QueuedBlock* k : blockqueue.batch) blockpart(q, c, *k, k->g.data());
}

// Block k's rows (into this thread's buffer when they are all still to be written), then every
// part of the block, each once the blocks before it there are in.
void blocktask(NormalEq& q, const QueuedBlock& k) {
  const int n = q.N, nparts = ntiles(q);
  const double* g = k.g.data();
  if (!k.fills.empty()) {
    static thread_local BlockBuffer own;
    const bool all = static_cast<int>(k.fills.size()) == k.nobs;
    if (all && own.size() < k.g.size()) own.resize(k.g.size());
    for (const RowFill& f : k.fills) {
      double* row = all ? own.data() + (f.row - k.g.data()) : f.row;
      scaledrow(f.g, f.r, row, n);
    }
    if (all) g = own.data();
    rowfills.done.add(1);
  }
  for (int c = 0; c <= nparts; ++c) {
    int before = 0;
    partdone(q, c, k, before).waituntil([before](int done) { return done == before; });
    blockpart(q, c, k, g);
  }
}

int batchtasks(const NormalEq& q) {
  if (blockqueue.byblocks) return rowfills.ntasks + static_cast<int>(blockqueue.batch.size());
  return rowfills.ntasks + (blockqueue.batch.empty() ? 0 : ntiles(q) + 1);
}

void takebatch(bool byblocks) {
  BlockQueue& b = blockqueue;
  b.batch.clear();
  b.byblocks = byblocks;
  RowFills& f = rowfills;
  f.nblockfills = 0;
  for (const auto& k : b.queue) {
    b.batch.push_back(k.get());
    if (k->fills.empty()) continue;
    if (b.byblocks) {
      ++f.nblockfills;
    } else {
      // By tiles the first tasks write every row.
      f.waiting.insert(f.waiting.end(), k->fills.begin(), k->fills.end());
      k->fills.clear();
    }
  }
  f.taken.swap(f.waiting);
  f.waiting.clear();
  f.ntasks = static_cast<int>((f.taken.size() + RowsPerTask - 1) / RowsPerTask);
  f.done.store(0);
}

void releasebatch() {
  rowfills.taken.clear();
  rowfills.ntasks = rowfills.nblockfills = 0;
  BlockQueue& b = blockqueue;
  // A reset in between has given the queue back already.
  const size_t n = std::min(b.batch.size(), b.queue.size());
  for (size_t k = 0; k < n; ++k) b.spare.push_back(std::move(b.queue[k]));
  b.queue.erase(b.queue.begin(), b.queue.begin() + static_cast<std::ptrdiff_t>(n));
  b.batch.clear();
}

// A batch left on the workers while this thread fills the next block; the tasks they have not
// begun are taken by this thread when it lands (or when the pool is wanted for other work).
struct Flight {
  std::atomic<int> next{0};
  int ntasks = 0;
  bool on = false;
  std::function<void(int)> job;
};
Flight flight;

void landflight() {
  if (!flight.on) return;
  flight.on = false;
  threadpoolendbackground();
  releasebatch();
}

// The queued blocks into the tiles on the workers; this thread goes on.
void launchqueue(NormalEq& q) {
  takebatch(false);
  flight.ntasks = batchtasks(q);
  flight.next = 0;
  if (!flight.job)
    flight.job = [](int) {
      for (int c; (c = flight.next.fetch_add(1)) < flight.ntasks;) batchtask(normeq, c);
    };
  flight.on = true;
  threadpoolbackground(std::min(q.NThreads, flight.ntasks), flight.job, PoolWork::Shared);
}

// Every queued block into the tiles, on all threads.
void addqueue(NormalEq& q) {
  landflight();
  if (blockqueue.queue.empty() && rowfills.waiting.empty()) return;
  takebatch(false);
  threadpooleach(q.NThreads, batchtasks(q), [&](int c) { batchtask(q, c); });
  releasebatch();
}

// The buffer's observations go to the queue, the buffer is replaced by a spare one.
void enqueue(BlockBuffer& g, std::vector<double>& v, int nobs, double sign) {
  BlockQueue& b = blockqueue;
  std::unique_ptr<QueuedBlock> k;
  if (b.spare.empty()) {
    k = std::make_unique<QueuedBlock>();
  } else {
    k = std::move(b.spare.back());
    b.spare.pop_back();
  }
  k->g.resize(g.size());
  k->v.resize(v.size());
  std::swap(k->g, g);
  std::swap(k->v, v);
  k->nobs = nobs;
  k->sign = sign;
  k->seq = b.nextseq++;
  // The rows still to be written of this buffer go with it.
  std::vector<RowFill>& w = rowfills.waiting;
  const double* from = k->g.data();
  const double* to = from + k->g.size();
  k->fills.clear();
  auto mine = [&](const RowFill& f) { return f.row >= from && f.row < to; };
  for (const RowFill& f : w)
    if (mine(f)) k->fills.push_back(f);
  if (!k->fills.empty()) w.erase(std::remove_if(w.begin(), w.end(), mine), w.end());
  b.queue.push_back(std::move(k));
}

// The buffered observations into the tiles, or into the queue while it is deferred.
void blockupdate(NormalEq& q) {
  if (q.NPos > 0) enqueue(q.Gp, q.Vp, q.NPos, 1.);
  if (q.NNeg > 0) enqueue(q.Gn, q.Vn, q.NNeg, -1.);
  q.NPos = q.NNeg = q.NBuffered = 0;
  if (blockqueue.deferred) return;
  // The batch before goes in first: each tile takes the blocks in their order.
  landflight();
  if (q.NThreads > 1 && &q == &normeq && threadpoolidle()) launchqueue(q);
  else addqueue(q);
}

}  // namespace

void normeqreset(int n) {
  landflight();
  rowfills.waiting.clear();
  NormalEq& q = normeq;
  q.N = n;
  const size_t nel = static_cast<size_t>(n) * (n + 1) / 2;
  q.A.assign(nel + 1, 0.);
  q.b.assign(static_cast<size_t>(n) + 1, 0.);
  q.NPos = q.NNeg = q.NBuffered = 0;
  // Only sized, not cleared: a buffered row is written whole before any block reads it, and
  // the first block of each set after a reset or a flush overwrites its tiles (beta 0), which
  // are read only after it.
  q.Gp.resize(static_cast<size_t>(blockobs(n)) * n);
  q.Vp.resize(static_cast<size_t>(blockobs(n)));
  q.Gn.clear();
  q.Vn.clear();
  q.Tile = tileorder(n);
  q.NTiles = q.Tile > 0 ? (n + q.Tile - 1) / q.Tile : 0;
  q.Tiles.resize(static_cast<size_t>(tilesets(n)) * ntiles(q) * q.Tile * q.Tile);
  for (auto& k : blockqueue.queue) blockqueue.spare.push_back(std::move(k));
  blockqueue.queue.clear();
  blocksanew(static_cast<size_t>(tilesets(n) * ntiles(q) + 1));
  refinedplaces(q.Places);
  placeruns(q.Places, q.Runs);
}

int normeqtasks(int n) {
  if (n <= 0) return 0;
  const int t = tileorder(n), nt = (n + t - 1) / t;
  return nt * (nt + 1) / 2 + 1;
}

void normeqdefer(bool on) {
  landflight();
  if (!on) addqueue(normeq);
  blockqueue.deferred = on;
}

int normeqtake() {
  landflight();
  // Blocks of a small matrix go one to a thread beside the pass's other work.
  takebatch(blockqueue.deferred && smallorder(normeq.N));
  return batchtasks(normeq);
}

void normeqtask(int c) { batchtask(normeq, c); }

void normeqdone() { releasebatch(); }

void normeqrowswritten() { waitrows(); }

void normeqflush() {
  NormalEq& q = normeq;
  if (q.N == 0) return;
  blockupdate(q);
  addqueue(q);
  if (blockqueue.nextseq == 0) return;
  // Packed element (i, j), j <= i, is row j, column i of the upper tiles; the second set only
  // when a block went into it.
  const bool second = blockqueue.nextseq > 1 && tilesets(q.N) > 1;
  // The columns go to the threads in runs, the longest first.
  constexpr int Columns = 8;
  const int runs = (q.N + Columns - 1) / Columns;
  threadpooleach(q.NThreads, runs, [&](int k) {
    for (int i = std::max(q.N - Columns * (k + 1), 0); i < q.N - Columns * k; ++i) {
      const int tj = i / q.Tile, ci = i % q.Tile;
      double* a = q.A.data() + 1 + static_cast<size_t>(i) * (i + 1) / 2;
      for (int ti = 0; ti <= tj; ++ti) {
        const size_t at = static_cast<size_t>(ci) * q.Tile;
        const double* col = tile(q, ti, tj, 0) + at;
        const double* col1 = second ? tile(q, ti, tj, 1) + at : nullptr;
        const int rows = ti < tj ? q.Tile : ci + 1;
        double* ar = a + static_cast<size_t>(ti) * q.Tile;
        if (second)
          for (int r = 0; r < rows; ++r) ar[r] += col[r] + col1[r];
        else
          for (int r = 0; r < rows; ++r) ar[r] += col[r];
      }
    }
  });
  blocksanew(0);
}

namespace {

// row[i] = r g[i], i < n; vectorised, as the sums are the same element by element (GCC's -O2
// vectorises only loops that need no scalar remainder).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("vect-cost-model=dynamic")))
#endif
void scaledrow(const float* __restrict g, double r, double* __restrict row, int n) {
  for (int i = 0; i < n; ++i) row[i] = r * g[i];
}

// The same written past the caches, for rows that other threads read next: the lines are not
// fetched first from the caches of the threads that read them last. The writer calls
// streamedrowsdone before it lets another thread read them.
void streamedrow(const float* g, double r, double* row, int n) {
#if defined(__x86_64__)
  const auto one = [&](int i) {
    const double v = r * g[i];
    long long bits;
    std::memcpy(&bits, &v, sizeof bits);
    _mm_stream_si64(reinterpret_cast<long long*>(row + i), bits);
  };
  int i = 0;
  if (n > 0 && reinterpret_cast<uintptr_t>(row) % 16 != 0) one(i++);
  const __m128d f = _mm_set1_pd(r);
  for (; i + 2 <= n; i += 2) {
    const __m128 two = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + i)));
    _mm_stream_pd(row + i, _mm_mul_pd(f, _mm_cvtps_pd(two)));
  }
  if (i < n) one(i);
#else
  scaledrow(g, r, row, n);
#endif
}

// The streamed rows of this thread in memory before anything it writes after.
void streamedrowsdone() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
}

// Task c of the batch's rows.
void writerows(const NormalEq& q, int c) {
  const RowFills& f = rowfills;
  const size_t from = static_cast<size_t>(c) * RowsPerTask, to = std::min(from + RowsPerTask, f.taken.size());
  for (size_t k = from; k < to; ++k) streamedrow(f.taken[k].g, f.taken[k].r, f.taken[k].row, q.N);
  streamedrowsdone();
  rowfills.done.add(1);
}

void waitrows() {
  const int all = rowfills.ntasks + rowfills.nblockfills;
  rowfills.done.waituntil([all](int done) { return done >= all; });
}

// Observation of weight wt and residual dy into the buffer: its row of N values is
// fill(row, root of |wt|, N); the buffer goes to the matrix when full.
template <class Fill>
void addobs(float wt, float dy, const Fill& fill) {
  NormalEq& q = normeq;
  if (q.N != npcom.NPar) normeqreset(npcom.NPar);
  const int n = q.N;
  if (n == 0) return;
  const bool neg = wt < 0.f;
  if (neg && q.Gn.empty()) {
    q.Gn.resize(static_cast<size_t>(blockobs(n)) * n);
    q.Vn.assign(static_cast<size_t>(blockobs(n)), 0.);
  }
  int& k = neg ? q.NNeg : q.NPos;
  const double r = std::sqrt(std::fabs(static_cast<double>(wt)));
  fill((neg ? q.Gn : q.Gp).data() + static_cast<size_t>(k) * n, r, n);
  (neg ? q.Vn : q.Vp)[static_cast<size_t>(k)] = r * dy;
  ++q.NBuffered;
  if (++k == blockobs(n)) blockupdate(q);
}

}  // namespace

void sumarefineobs(const float* g, float wt, float dy) {
  addobs(wt, dy, [&](double* row, double r, int n) { scaledrow(g + 1, r, row, n); });
}

void sumarefinelater(const float* g, float wt, float dy) {
  if (!blockqueue.deferred) return sumarefineobs(g, wt, dy);
  addobs(wt, dy, [&](double* row, double r, int) { rowfills.waiting.push_back({g + 1, r, row}); });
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

void placeruns(const std::vector<int>& places, std::vector<std::pair<int, int>>& runs) {
  runs.clear();
  for (size_t k = 0; k < places.size(); ++k)
    if (k > 0 && places[k] == places[k - 1] + 1) ++runs.back().second;
    else runs.emplace_back(places[k], 1);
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
  // Compressed over the keys straight into the buffer, by runs of consecutive places.
  const float* der = derivs.DA.data();
  addobs(refl.wt, refl.dy, [&](double* row, double r, int) {
    for (const auto& [first, count] : q.Runs) {
      scaledrow(der + first, r, row, count);
      row += count;
    }
  });
}

}  // namespace vorn
