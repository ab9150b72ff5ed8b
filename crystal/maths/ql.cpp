#include "crystal/maths/ql.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/maths/arrays.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

// Householder reduction to tridiagonal form and the QL algorithm with implicit shifts, after
// the procedures tred2 and tql2 of Wilkinson and Reinsch, Handbook for Automatic Computation,
// vol. II, Linear Algebra (1971), contributions II/2 and II/3.
void ql(float* a, float* z, float* d, int n) {
  constexpr int kMaxOrder = 19;
  constexpr int kMaxIterations = 30;
  if (n > kMaxOrder) {
    fechybne(-1.0f, -1.0f,
             "the symmetric matrix of order " + std::to_string(n) + " cannot be diagonalised,",
             "the largest order is " + std::to_string(kMaxOrder) + ".", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (n < 1) return;
  auto A = [a](int i, int j) -> float& { return a[i * (i - 1) / 2 + j - 1]; };
  auto S = [a](int i, int j) -> float { return i >= j ? a[i * (i - 1) / 2 + j - 1] : a[j * (j - 1) / 2 + i - 1]; };
  auto Z = [z, n](int i, int j) -> float& { return z[(j - 1) * n + i - 1]; };
  auto D = [d](int i) -> float& { return d[i - 1]; };
  float e[kMaxOrder + 2] = {};  // e(i) couples i - 1 and i; e(n + 1) is used as a sentinel
  float work[kMaxOrder + 1] = {};

  unitmat(z, n);
  // Sign of the determinant of the accumulated transformation: each Householder reflection
  // and each exchange of two columns changes it.
  int sign = 1;

  // A row is left as it is when its elements are at the rounding level of the matrix: an
  // absolute limit would drop real couplings of small matrices (displacement tensors in A^2)
  // and turn their principal axes.
  float amax = 0.0f;
  for (int k = 0; k < n * (n + 1) / 2; ++k) amax = std::fmax(amax, std::fabs(a[k]));
  const float negligible = 1.0e-14f * amax * amax;

  for (int i = n; i >= 3; --i) {
    float sigma = 0.0f;
    for (int k = 1; k <= i - 1; ++k) {
      D(k) = A(i, k);
      sigma += D(k) * D(k);
    }
    float h = 0.0f;
    if (sigma > negligible) {
      const float f = A(i, i - 1);
      const float g = f >= 0.0f ? -std::sqrt(sigma) : std::sqrt(sigma);
      e[i] = g;
      h = sigma - f * g;
      A(i, i - 1) = f - g;
      D(i - 1) = f - g;
      // p = A u / h, K = u.p / 2h, q = p - K u; the block becomes A - u q^T - q u^T.
      float up = 0.0f;
      for (int j = 1; j <= i - 1; ++j) {
        float s = 0.0f;
        for (int k = 1; k <= i - 1; ++k) s += S(j, k) * D(k);
        work[j] = s / h;
        up += D(j) * work[j];
      }
      const float kk = up / (2.0f * h);
      for (int j = 1; j <= i - 1; ++j) work[j] -= kk * D(j);
      for (int j = 1; j <= i - 1; ++j)
        for (int k = 1; k <= j; ++k) A(j, k) -= D(j) * work[k] + work[j] * D(k);
      sign = -sign;
    } else {
      e[i] = 0.0f;
    }
    D(i) = A(i, i);
    A(i, i) = h;
  }
  D(1) = A(1, 1);
  if (n >= 2) {
    e[2] = A(2, 1);
    D(2) = A(2, 2);
  }

  float f = 0.0f, b = 0.0f;
  for (int l = 1; l <= n; ++l) {
    if (l < n) b = std::fmax(b, 1.0e-7f * (std::fabs(D(l)) + std::fabs(e[l + 1])));
    int m = n;
    for (int k = l + 1; k <= n; ++k)
      if (std::fabs(e[k]) <= b) {
        m = k - 1;
        break;
      }
    int iterations = 0;
    while (m != l && std::fabs(e[l + 1]) > b) {
      if (++iterations > kMaxIterations) {
        fechybne(-1.0f, -1.0f,
                 "the eigenvalue " + std::to_string(l) + " of a symmetric matrix of order " +
                     std::to_string(n),
                 "did not converge in " + std::to_string(kMaxIterations) + " iterations.", 0, 2);
        units.ErrFlag = 1;
        return;
      }
      float g = D(l);
      float p = (D(l + 1) - g) / (2.0f * e[l + 1]);
      float r = std::sqrt(p * p + 1.0f);
      if (p < 0.0f) r = -r;
      D(l) = e[l + 1] / (p + r);
      float h = g - D(l);
      for (int i = l + 1; i <= n; ++i) D(i) -= h;
      f += h;
      // Plane rotations chasing the bulge from m up to l.
      p = D(m);
      float c = 1.0f, s = 0.0f;
      for (int i = m - 1; i >= l; --i) {
        g = c * e[i + 1];
        h = c * p;
        if (std::fabs(p) >= std::fabs(e[i + 1])) {
          c = e[i + 1] / p;
          r = std::sqrt(c * c + 1.0f);
          e[i + 2] = s * p * r;
          s = c / r;
          c = 1.0f / r;
        } else {
          c = p / e[i + 1];
          r = std::sqrt(c * c + 1.0f);
          e[i + 2] = s * e[i + 1] * r;
          s = 1.0f / r;
          c = c / r;
        }
        p = c * D(i) - s * g;
        D(i + 1) = h + s * (c * g + s * D(i));
        for (int k = 1; k <= n; ++k) {
          h = Z(k, i + 1);
          Z(k, i + 1) = s * Z(k, i) + c * h;
          Z(k, i) = c * Z(k, i) - s * h;
        }
      }
      e[l + 1] = s * p;
      D(l) = c * p;
    }
    D(l) += f;
    // Insert the new eigenvalue into the sorted ones, its eigenvector with it.
    for (int i = l; i >= 2 && D(i - 1) > D(i); --i) {
      std::swap(D(i - 1), D(i));
      for (int k = 1; k <= n; ++k) std::swap(Z(k, i - 1), Z(k, i));
      sign = -sign;
    }
  }

  if (sign < 0)
    for (int k = 1; k <= n; ++k) Z(k, 1) = -Z(k, 1);

  // Back to the eigenvectors of the full matrix: z = H_n ... H_3 z, H_i = I - u u^T / h.
  for (int i = 3; i <= n; ++i) {
    const float h = A(i, i);
    if (h == 0.0f) continue;
    for (int col = 1; col <= n; ++col) {
      float g = 0.0f;
      for (int k = 1; k <= i - 1; ++k) g += A(i, k) * Z(k, col);
      g /= h;
      for (int k = 1; k <= i - 1; ++k) Z(k, col) -= g * A(i, k);
    }
  }
}

}  // namespace vorn
