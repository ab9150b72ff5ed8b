#include "refine/choleskyinverse.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "refine/blas.h"
#include "refine/threadpool.h"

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

// U^T U = a in the upper tiles (right-looking by tile rows). Each diagonal tile, once factored,
// is replaced by its inverse and the rest of its row multiplied by that: the library multiplies
// by a triangle several times faster than it solves with one. Returns as dpotrf's info.
int factor(const Tiles& t, int threads) {
  const int n = t.n;
  for (int k = 0; k < t.count; ++k) {
    const int nk = t.size(k);
    double* u = t.at(k, k);
    int info = 0;
    dpotrf_("U", &nk, u, &n, &info);
    if (info != 0) return k * t.nb + info;
    // A value that is not a number passes the test of the pivots: the first diagonal element
    // of the factor it reaches names the minor.
    for (int j = 0; j < nk; ++j)
      if (!(u[static_cast<size_t>(j) * n + j] > 0.)) return k * t.nb + j + 1;
    dtrtri_("U", "N", &nk, u, &n, &info);
    const int rest = t.count - k - 1;
    threadpooleach(threads, rest, [&](int q) {
      const int j = k + 1 + q, nj = t.size(j);
      dtrmm_("L", "U", "T", "N", &nk, &nj, &One, u, &n, t.at(k, j), &n);
    });
    // The trailing tiles (i, j), k < i <= j, one task each.
    std::vector<std::pair<int, int>> pairs;
    for (int j = t.count - 1; j > k; --j)
      for (int i = k + 1; i <= j; ++i) pairs.emplace_back(i, j);
    threadpooleach(threads, static_cast<int>(pairs.size()), [&](int q) {
      const auto [i, j] = pairs[static_cast<size_t>(q)];
      const int ni = t.size(i), nj = t.size(j);
      if (i == j)
        dsyrk_("U", "T", &ni, &nk, &MinusOne, t.at(k, i), &n, &One, t.at(i, i), &n);
      else
        dgemm_("T", "N", &ni, &nj, &nk, &MinusOne, t.at(k, i), &n, t.at(k, j), &n, &One, t.at(i, j), &n);
    });
  }
  return 0;
}

// W = U^-1, its diagonal tiles in place from the factor: W(i, j), i < j, transposed into the
// lower tile (j, i), from W(i, j) = -(sum over i <= k < j of W(i, k) U(k, j)) W(j, j), by
// distance j - i.
void invertfactor(const Tiles& t, int threads) {
  const int n = t.n;
  for (int d = 1; d < t.count; ++d) {
    threadpooleach(threads, t.count - d, [&](int i) {
      const int j = i + d, ni = t.size(i), nj = t.size(j);
      double* w = t.at(j, i);
      transposed(t.at(i, j), w, nj, ni, n);
      dtrmm_("R", "U", "T", "N", &nj, &ni, &One, t.at(i, i), &n, w, &n);
      for (int k = i + 1; k < j; ++k) {
        const int nk = t.size(k);
        dgemm_("T", "N", &nj, &ni, &nk, &One, t.at(k, j), &n, t.at(k, i), &n, &One, w, &n);
      }
      dtrmm_("L", "U", "T", "N", &nj, &ni, &MinusOne, t.at(j, j), &n, w, &n);
    });
  }
}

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
  const int info = factor(t, threads);
  if (info != 0) return info;
  invertfactor(t, threads);
  static std::vector<double> diagonal;
  product(t, threads, diagonal);
  return 0;
}

}  // namespace vorn
