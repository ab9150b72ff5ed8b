#include "refine/solve/choleskyinverse.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

#include "refine/pass/blas.h"
#include "refine/pass/threadpool.h"
#include "refine/pass/waitword.h"

namespace vorn {

namespace {

const double One = 1., MinusOne = -1.;

struct Tiles {
  double* a;
  int n, nb, count;
  int size(int t) const { return std::min(nb, n - t * nb); }
  // Tile (i, j): rows of tile i, columns of tile j.
  double* at(int i, int j) const {
    return a + static_cast<size_t>(i) * nb + static_cast<size_t>(j) * nb * static_cast<size_t>(n);
  }
};

// to (rows x cols, leading dimension ld) = transpose of from (cols x rows).
void transposed(const double* from, double* to, int rows, int cols, int ld) {
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) to[r + static_cast<size_t>(c) * ld] = from[c + static_cast<size_t>(r) * ld];
}

// The factor U^T U = a in the upper tiles, right-looking by tile rows, and then W = U^-1: the
// operations as one graph of tasks, begun in their order on the threads, each waiting for the
// earlier ones whose tiles it reads, so that no step waits for the whole of the one before.
// Every tile gets the same operations in the same order whatever the thread count.
//  D(k): tile (k, k) factored, tested and replaced by its inverse (the library multiplies by
//        a triangle several times faster than it solves with one);
//  R(k, j): the rest of row k multiplied by that, j > k;
//  U(k, i, j): the trailing tile (i, j), k < i <= j, less row k's part;
//  T(i, j): W(i, j), i < j, transposed into the lower tile (j, i), from
//        W(i, j) = -(sum over i <= k < j of W(i, k) U(k, j)) W(j, j).
class FactorGraph {
 public:
  explicit FactorGraph(const Tiles& t) : t_(t), c_(t.count) {
    d_.assign(c_, -1);
    r_.assign(static_cast<size_t>(c_) * c_, -1);
    u_.assign(static_cast<size_t>(c_) * c_ * c_, -1);
    w_.assign(static_cast<size_t>(c_) * c_, -1);
    // The chain of the diagonal first: step k's tasks for row k + 1 come before the rest of
    // step k - 1, which the other threads do meanwhile. The tiles of W go by columns, each
    // behind the diagonal tile after its own, so that they too are done beside the factor.
    addfactor(0);
    for (int k = 1; k < c_; ++k) {
      for (int i = k + 1; i < c_; ++i)
        for (int j = i; j < c_; ++j) add(Kind::Update, k - 1, i, j);
      addfactor(k);
      for (int i = 0; i + 1 < k; ++i) add(Kind::Invert, 0, i, k - 1);
    }
    for (int i = 0; i + 1 < c_; ++i) add(Kind::Invert, 0, i, c_ - 1);
  }

  // Returns as dpotrf's info. The chain of the diagonal (each diagonal tile, the next tile of
  // its row and the update of the next diagonal tile by it) stays on the calling thread, so
  // that its tiles stay in that processor's cache; while the next of them waits, that thread
  // takes another task that is ready. The other threads take the rest in order.
  int run(int threads) {
    const int n = static_cast<int>(tasks_.size());
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[static_cast<size_t>(n)]);
    for (int q = 0; q < n; ++q) done[q].store(false, std::memory_order_relaxed);
    std::atomic<int> info{0};
    // One more for every task done and every task taken from the rest: what a waiting thread
    // waits for.
    WaitWord progress;
    auto ready = [&](int q) {
      for (int p : tasks_[static_cast<size_t>(q)].after)
        if (!done[p].load(std::memory_order_acquire)) return false;
      return true;
    };
    auto take = [&](int q) {
      if (info.load(std::memory_order_acquire) == 0) {
        const int fail = perform(tasks_[static_cast<size_t>(q)]);
        if (fail != 0) info.store(fail, std::memory_order_release);
      }
      done[q].store(true, std::memory_order_release);
      progress.add(1);
    };
    if (std::min(threads, n) <= 1) {
      for (int q = 0; q < n; ++q) take(q);
      return info.load();
    }
    std::vector<int> chain, rest;
    for (int q = 0; q < n; ++q) (tasks_[static_cast<size_t>(q)].chain() ? chain : rest).push_back(q);
    const int nrest = static_cast<int>(rest.size());
    std::atomic<int> next{0};
    auto restready = [&](int k) { return k < nrest && ready(rest[static_cast<size_t>(k)]); };
    // Shared work: the calling thread alone would do it all.
    threadpoolrun(std::min(threads, n), [&](int t) {
      for (size_t c = 0; t == 0 && c < chain.size();) {
        if (ready(chain[c])) {
          take(chain[c++]);
          continue;
        }
        int k = next.load(std::memory_order_relaxed);
        if (restready(k) && next.compare_exchange_strong(k, k + 1))
          take(rest[static_cast<size_t>(k)]);
        else
          progress.waituntil([&](int) { return ready(chain[c]) || restready(next.load(std::memory_order_relaxed)); });
      }
      for (int k; (k = next.fetch_add(1)) < nrest;) {
        progress.add(1);
        progress.waituntil([&](int) { return ready(rest[static_cast<size_t>(k)]); });
        take(rest[static_cast<size_t>(k)]);
      }
    }, PoolWork::Shared);
    return info.load();
  }

 private:
  enum class Kind { Diagonal, Row, Update, Invert };
  struct Task {
    Kind kind;
    int k, i, j;
    std::vector<int> after;
    // On the chain of the diagonal.
    bool chain() const {
      return kind == Kind::Diagonal || (kind == Kind::Row && j == k + 1) ||
             (kind == Kind::Update && i == k + 1 && j == k + 1);
    }
  };

  int& d(int k) { return d_[static_cast<size_t>(k)]; }
  int& r(int k, int j) { return r_[static_cast<size_t>(k) * c_ + j]; }
  int& u(int k, int i, int j) { return u_[(static_cast<size_t>(k) * c_ + i) * c_ + j]; }
  int& w(int i, int j) { return w_[static_cast<size_t>(i) * c_ + j]; }

  // D(k), R(k, j) and U(k, k + 1, j): what the next diagonal tile waits for.
  void addfactor(int k) {
    add(Kind::Diagonal, k, k, k);
    for (int j = k + 1; j < c_; ++j) add(Kind::Row, k, k, j);
    for (int j = k + 1; j < c_; ++j) add(Kind::Update, k, k + 1, j);
  }

  void add(Kind kind, int k, int i, int j) {
    Task task{kind, k, i, j, {}};
    // Every task named here is already in the list: the order above adds them first.
    auto need = [&](int p) {
      assert(p >= 0 && p < static_cast<int>(tasks_.size()));
      task.after.push_back(p);
    };
    const int id = static_cast<int>(tasks_.size());
    switch (kind) {
      case Kind::Diagonal:
        if (k > 0) need(u(k - 1, k, k));
        d(k) = id;
        break;
      case Kind::Row:
        need(d(k));
        if (k > 0) need(u(k - 1, k, j));
        r(k, j) = id;
        break;
      case Kind::Update:
        need(r(k, i));
        if (j != i) need(r(k, j));
        if (k > 0) need(u(k - 1, i, j));
        u(k, i, j) = id;
        break;
      case Kind::Invert:
        need(r(i, j));
        need(d(j));
        for (int m = i + 1; m < j; ++m) {
          need(r(m, j));
          need(w(i, m));
        }
        w(i, j) = id;
        break;
    }
    tasks_.push_back(std::move(task));
  }

  int perform(const Task& task) const {
    const Tiles& t = t_;
    const int n = t.n, k = task.k, i = task.i, j = task.j;
    switch (task.kind) {
      case Kind::Diagonal: {
        const int nk = t.size(k);
        double* a = t.at(k, k);
        int info = 0;
        dpotrf_("U", &nk, a, &n, &info);
        if (info != 0) return k * t.nb + info;
        // A value that is not a number passes the test of the pivots: the first diagonal
        // element of the factor it reaches names the minor.
        for (int m = 0; m < nk; ++m)
          if (!(a[static_cast<size_t>(m) * n + m] > 0.)) return k * t.nb + m + 1;
        dtrtri_("U", "N", &nk, a, &n, &info);
        return 0;
      }
      case Kind::Row: {
        const int nk = t.size(k), nj = t.size(j);
        dtrmm_("L", "U", "T", "N", &nk, &nj, &One, t.at(k, k), &n, t.at(k, j), &n);
        return 0;
      }
      case Kind::Update: {
        const int nk = t.size(k), ni = t.size(i), nj = t.size(j);
        if (i == j)
          dsyrk_("U", "T", &ni, &nk, &MinusOne, t.at(k, i), &n, &One, t.at(i, i), &n);
        else
          dgemm_("T", "N", &ni, &nj, &nk, &MinusOne, t.at(k, i), &n, t.at(k, j), &n, &One, t.at(i, j), &n);
        return 0;
      }
      case Kind::Invert: {
        const int ni = t.size(i), nj = t.size(j);
        double* x = t.at(j, i);
        transposed(t.at(i, j), x, nj, ni, n);
        dtrmm_("R", "U", "T", "N", &nj, &ni, &One, t.at(i, i), &n, x, &n);
        for (int m = i + 1; m < j; ++m) {
          const int nm = t.size(m);
          dgemm_("T", "N", &nj, &ni, &nm, &One, t.at(m, j), &n, t.at(m, i), &n, &One, x, &n);
        }
        dtrmm_("L", "U", "T", "N", &nj, &ni, &MinusOne, t.at(j, j), &n, x, &n);
        return 0;
      }
    }
    return 0;
  }

  const Tiles& t_;
  int c_;
  std::vector<int> d_, r_, u_, w_;
  std::vector<Task> tasks_;
};

// a^-1 = W W^T into the upper tiles: tile (i, j), i <= j, is the sum over k >= j of
// W(i, k) W(j, k)^T and reads only W, so all are independent; the diagonal tiles, whose W is
// still read by the others, go to diagonal first and are copied in at the end.
void product(const Tiles& t, int threads, std::vector<double>& diagonal) {
  const int n = t.n, nb = t.nb;
  diagonal.assign(static_cast<size_t>(nb) * nb * t.count, 0.);
  std::vector<std::pair<int, int>> pairs;  // the longest sums first
  for (int j = 0; j < t.count; ++j)
    for (int i = 0; i <= j; ++i) pairs.emplace_back(i, j);
  threadpooleach(threads, static_cast<int>(pairs.size()), [&](int q) {
    const auto [i, j] = pairs[static_cast<size_t>(q)];
    const int ni = t.size(i), nj = t.size(j);
    if (i == j) {
      double* s = diagonal.data() + static_cast<size_t>(nb) * nb * j;
      for (int c = 0; c < nj; ++c)
        std::copy_n(t.at(j, j) + static_cast<size_t>(c) * n, c + 1, s + static_cast<size_t>(c) * nb);
      int info = 0;
      dlauum_("U", &nj, s, &nb, &info);
      for (int k = j + 1; k < t.count; ++k) {
        const int nk = t.size(k);
        dsyrk_("U", "T", &nj, &nk, &One, t.at(k, j), &n, &One, s, &nb);
      }
      return;
    }
    double* x = t.at(i, j);
    transposed(t.at(j, i), x, ni, nj, n);
    dtrmm_("R", "U", "T", "N", &ni, &nj, &One, t.at(j, j), &n, x, &n);
    for (int k = j + 1; k < t.count; ++k) {
      const int nk = t.size(k);
      dgemm_("T", "N", &ni, &nj, &nk, &One, t.at(k, i), &n, t.at(k, j), &n, &One, x, &n);
    }
  });
  threadpooleach(threads, t.count, [&](int j) {
    const double* s = diagonal.data() + static_cast<size_t>(nb) * nb * j;
    for (int c = 0; c < t.size(j); ++c)
      std::copy_n(s + static_cast<size_t>(c) * nb, c + 1, t.at(j, j) + static_cast<size_t>(c) * n);
  });
}

}  // namespace

// Small tiles give the threads more to share, large ones run the library's kernels at their best.
int choleskytile(int n) { return n <= 96 ? std::max(n, 1) : n < 1000 ? 64 : 256; }

int choleskyinverse(double* a, int n, int threads) {
  if (n <= 0) return 0;
  Tiles t{a, n, choleskytile(n), 0};
  t.count = (n + t.nb - 1) / t.nb;
  const int info = FactorGraph(t).run(threads);
  if (info != 0) return info;
  static std::vector<double> diagonal;
  product(t, threads, diagonal);
  return 0;
}

}  // namespace vorn
