/*
 * Adds and multiplies vectors and column-stored matrices with plain loops. The matrix routines
 * share one index scheme, in which the first index runs fastest; the cult forms start from what c
 * already holds, the mult forms from zero. The q forms add squares and take the root. The vector
 * lengths and normalisations rest on the two scalar products.
 */
#include "platform/maths/products.h"

#include <cmath>

namespace vorn {

void addvek(const float* a, const float* b, float* c, int n) {
  for (int i = 0; i < n; ++i) c[i] = a[i] + b[i];
}

void addvekq(const float* a, const float* b, float* c, int n) {
  for (int i = 0; i < n; ++i) c[i] = std::sqrt(a[i] * a[i] + b[i] * b[i]);
}

// Single-precision sums with the terms added in the order of j; no work storage, so the
// operands may be blocks of larger arrays.
void multm(const float* a, const float* b, float* c, int ni, int nj, int nk) {
  for (int i = 0; i < ni; ++i)
    for (int k = 0; k < nk; ++k) {
      float s = 0.0f;
      for (int j = 0; j < nj; ++j) s += a[j * ni + i] * b[k * nj + j];
      c[k * ni + i] = s;
    }
}

void cultm(const float* a, const float* b, float* c, int ni, int nj, int nk) {
  for (int i = 0; i < ni; ++i)
    for (int k = 0; k < nk; ++k) {
      // c must hold values beforehand, as the product is added to them.
      float s = c[k * ni + i];
      for (int j = 0; j < nj; ++j) s += a[j * ni + i] * b[k * nj + j];
      c[k * ni + i] = s;
    }
}

void multmq(const float* a, const float* b, float* c, int ni, int nj, int nk) {
  for (int i = 0; i < ni; ++i)
    for (int k = 0; k < nk; ++k) {
      float s = 0.0f;
      for (int j = 0; j < nj; ++j) {
        const float t = a[j * ni + i] * b[k * nj + j];
        // Terms are squared one by one, so signs drop out: products 3 and -4 give 5.
        s += t * t;
      }
      c[k * ni + i] = std::sqrt(s);
    }
}

void cultmq(const float* a, const float* b, float* c, int ni, int nj, int nk) {
  for (int i = 0; i < ni; ++i)
    for (int k = 0; k < nk; ++k) {
      // The old c counts as one more term: 12 with products 3 and 4 gives 13.
      float s = c[k * ni + i] * c[k * ni + i];
      for (int j = 0; j < nj; ++j) {
        const float t = a[j * ni + i] * b[k * nj + j];
        s += t * t;
      }
      c[k * ni + i] = std::sqrt(s);
    }
}

void multmi(const int* a, const int* b, int* c, int ni, int nj, int nk) {
  for (int i = 0; i < ni; ++i)
    for (int k = 0; k < nk; ++k) {
      int s = 0;
      for (int j = 0; j < nj; ++j) s += a[j * ni + i] * b[k * nj + j];
      c[k * ni + i] = s;
    }
}

void multm5(float* r, const float* a, const float* b, const float* c, const float* d,
            const float* e, int isgn) {
  // Two buffers take turns because multm must not write over its operands; r is written only in
  // the last product, so it must not overlap e.
  float w1[9], w2[9];
  multm(a, b, w1, 3, 3, 3);
  multm(w1, c, w2, 3, 3, 3);
  multm(w2, d, w1, 3, 3, 3);
  multm(w1, e, r, 3, 3, 3);
  if (isgn < 0)
    for (int i = 0; i < 9; ++i) r[i] = -r[i];
}

float scalmul(const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void vecmul(const float* a, const float* b, float* c) {
  // All three components are computed before c is written, so c may be a or b.
  const float c1 = a[1] * b[2] - a[2] * b[1];
  const float c2 = a[2] * b[0] - a[0] * b[2];
  const float c3 = a[0] * b[1] - a[1] * b[0];
  c[0] = c1;
  c[1] = c2;
  c[2] = c3;
}

void vecnor(float* u, float* ug) {
  // The product of the pair serves as the squared length; dividing both by its root makes their
  // product 1 up to rounding.
  const float s = scalmul(u, ug);
  // A vector without a positive length is left as it is rather than filled with NaN.
  if (!(s > 0.0f)) return;
  const float f = std::sqrt(s);
  for (int i = 0; i < 3; ++i) {
    u[i] /= f;
    ug[i] /= f;
  }
}

float vecortlen(const float* u, int n) { return std::sqrt(vecortscal(u, u, n)); }

float vecortscal(const float* u, const float* v, int n) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += u[i] * v[i];
  return s;
}

void vecortnorm(float* u, int n) {
  const float len = vecortlen(u, n);
  // Only a length of exactly zero leaves u unchanged.
  if (len == 0.0f) return;
  for (int i = 0; i < n; ++i) u[i] /= len;
}

float kroneckerdelta(int i, int j) { return i == j ? 1.0f : 0.0f; }

}  // namespace vorn
