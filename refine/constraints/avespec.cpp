/*
 * Appends the rows of one operator to a restriction system and reduces the system at once. avespec
 * writes rows for static parameters and modspec for waves; both finish in uprspec, which updates
 * r. Reducing after every operator brings the rows back to the independent ones, which makes room
 * for the next operator in the 2n available.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/maths/heapsort.h"
#include "platform/maths/triangl.h"
#include "refine/constraints/atspec.h"

namespace vorn {

namespace {

constexpr float rowtol = 0.00001f;
constexpr float sortscale = 100000.f;

}  // namespace

void uprspec(float* a, float* b, int n, int& r, int sort) {
  const int m = 2 * n;
  auto e = [a, m](int i, int j) -> float& { return a[(j - 1) * m + (i - 1)]; };
  const int nsort = std::min(n, m - r);
  if (sort > 0 && nsort > 1) {
    // The row with the largest rounded absolute sum first, so that the molecular atoms'
    // restrictions come out in the same form whatever order the operators arrive in.
    std::vector<int> key(nsort), order(nsort);
    for (int i = 1; i <= nsort; ++i) {
      long s = 0;
      for (int j = 1; j <= n; ++j) s += std::labs(std::lround(sortscale * e(r + i, j)));
      // The key is negated so that an ascending sort puts the largest sum first, and capped so
      // that it fits an int.
      key[i - 1] = static_cast<int>(-std::min(s, 2000000000L));
    }
    indexx(nsort, key.data(), order.data());
    std::vector<float> rows(static_cast<std::size_t>(nsort) * n), rhs(nsort);
    for (int i = 1; i <= nsort; ++i) {
      rhs[i - 1] = b[r + i - 1];
      for (int j = 1; j <= n; ++j) rows[(j - 1) * nsort + i - 1] = e(r + i, j);
    }
    for (int i = 1; i <= nsort; ++i) {
      const int from = order[i - 1];
      b[r + i - 1] = rhs[from - 1];
      for (int j = 1; j <= n; ++j) e(r + i, j) = rows[(j - 1) * nsort + from - 1];
    }
  }
  triangl(a, b, m, n);
  r = 0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (std::fabs(e(i, j)) > rowtol) {
        // Ends as the last row with a coefficient above rowtol; the right side is not looked at.
        r = i;
        break;
      }
}

// Element (1,1) of a 3 x 3 matrix lands in row r + 3, column 3.
void avespec(float* a, float* b, int& r, int sort, const float* t, int n) {
  const int m = 2 * n;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      a[(n + 1 - j - 1) * m + (r + n + 1 - i - 1)] = t[(j - 1) * n + i - 1] - (i == j ? 1.f : 0.f);
  uprspec(a, b, n, r, sort);
}

void modspec(float* a, float* b, int& r, int ne, int w, const float* t, int kw, int k,
             float sinphi, float cosphi, int eps, int sort) {
  const int n = 2 * ne * w, m = 2 * n;
  // Parameter p of the system (1-based: wave by wave, sine part then cosine part) stands in
  // column n + 1 - p.
  auto at = [a, m, n](int row, int p) -> float& { return a[(n - p) * m + row - 1]; };
  // For ne = 3 and k = 2, sk is 6: sines are parameters 7..9, cosines 10..12.
  const int sk = 2 * ne * (k - 1), skw = 2 * ne * (kw - 1);
  for (int el = 1; el <= ne; ++el) {
    const int rs = r + 2 * el - 1, rc = r + 2 * el;
    for (int p = 1; p <= n; ++p) at(rs, p) = at(rc, p) = 0.f;
    b[rs - 1] = b[rc - 1] = 0.f;
    for (int c = 1; c <= ne; ++c) {
      const float tv = t[(c - 1) * ne + el - 1];
      at(rs, sk + c) += eps * cosphi * tv;
      at(rs, sk + ne + c) += -sinphi * tv;
      at(rc, sk + c) += eps * sinphi * tv;
      at(rc, sk + ne + c) += cosphi * tv;
    }
    // Subtracting matters when kw equals k. With ne = 1, t = 1, eps = -1 and zero phase, the sine
    // row becomes -2 and forces the sine to zero, while the cosine row vanishes.
    at(rs, skw + el) -= 1.f;
    at(rc, skw + ne + el) -= 1.f;
  }
  uprspec(a, b, n, r, sort);
}

}  // namespace vorn
