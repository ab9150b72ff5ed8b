/*
 * Finds the origin shift that satisfies a set of linear congruences modulo 1, and computes an
 * operator signature that does not depend on the origin. solveshsg brings the system to echelon
 * form through triangshsg and reports contradictions in bad; getshsg then needs the A, b and neq
 * it leaves, and does not look at bad itself. shsggetreflcond works apart from these and takes its
 * dimension from modul.
 */
#include "crystal/spacegroups/shsg.h"

#include <cmath>

#include "crystal/symmetry/normcentr.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/maths/triangl.h"

namespace vorn {

namespace {

bool integral(float x) { return std::fabs(std::round(x) - x) <= 0.0001f; }

// Back substitution over the first neq rows of A (leading dimension lda); free unknowns 0.
void backsubstitute(const float* A, int lda, int n, int neq, const float* rhs, float* x,
                    bool reduce) {
  for (int j = 0; j < n; ++j) x[j] = 0.f;
  for (int r = neq - 1; r >= 0; --r) {
    int piv = -1;
    for (int j = 0; j < n; ++j)
      if (std::fabs(A[j * lda + r]) > 0.0001f) {
        piv = j;
        break;
      }
    if (piv < 0) continue;
    float sum = rhs[r];
    for (int l = piv + 1; l < n; ++l) sum -= x[l] * A[l * lda + r];
    x[piv] = sum / A[piv * lda + r];
    // Dropping whole units early is allowed because the coefficients are integral, so the rows
    // above change by integers only.
    if (reduce) od0do1(&x[piv], &x[piv], 1);
  }
}

}  // namespace

float commmult(float p, float q) {
  float c = 1.f;
  for (int d = 2;; ++d) {
    const float fd = static_cast<float>(d);
    if (!integral(p / fd) || !integral(q / fd)) break;
    c = fd;
    // Past |p| and |q| only zero stays divisible; a zero pair keeps every factor.
    if (d > 24) break;
  }
  // The result divides both numbers but need not be their greatest common divisor: (6,6) gives 3
  // because 4 fails, and (3,3) gives 1 because 2 fails.
  return c;
}

void triangshsg(float* A, float* b, int m, int n) {
  auto a = [&](int i, int j) -> float& { return A[(j - 1) * m + (i - 1)]; };
  int r = 1;
  for (int j = 1; j <= n && r <= n; ++j) {
    int piv = 0;
    float small = 0.f;
    for (int i = r; i <= m; ++i) {
      if (std::fabs(a(i, j)) <= 0.0001f) a(i, j) = 0.f;
      const float v = std::fabs(a(i, j));
      // The smallest non-zero entry becomes the pivot, which keeps the multipliers, and so the
      // integers, small.
      if (v > 0.f && (piv == 0 || v < small)) {
        piv = i;
        small = v;
      }
    }
    if (piv == 0) continue;
    if (piv != r) {
      for (int k = j; k <= n; ++k) std::swap(a(piv, k), a(r, k));
      std::swap(b[piv - 1], b[r - 1]);
    }
    const float p = a(r, j);
    for (int i = r + 1; i <= m; ++i) {
      const float q = a(i, j);
      a(i, j) = 0.f;
      const float c = commmult(p, q);
      if (q != 0.f) {
        // No row is divided by the pivot, as that would lose solutions modulo 1. For p = 2 and q =
        // 4, c is 2 and the row becomes row i minus twice row r; b follows with the same whole
        // factors.
        for (int k = j + 1; k <= n; ++k) a(i, k) = (p * a(i, k) - q * a(r, k)) / c;
        b[i - 1] = (p * b[i - 1] - q * b[r - 1]) / c;
      }
    }
    ++r;
  }
  for (int i = 1; i <= m; ++i)
    for (int k = 1; k <= n; ++k)
      if (std::fabs(a(i, k)) > 0.0001f) {
        if (a(i, k) < 0.f) {
          // Leading coefficients are made positive, and b changes sign with its row.
          for (int l = k; l <= n; ++l) a(i, l) = -a(i, l);
          b[i - 1] = -b[i - 1];
        }
        break;
      }
}

void solveshsg(float* A, float* b, int n, int& neq, int& bad) {
  const int m = 2 * n;
  bad = 0;
  triangshsg(A, b, m, n);
  neq = 0;
  for (int i = 0; i < m; ++i) {
    bool coefficient = false;
    for (int j = 0; j < n; ++j)
      if (std::fabs(A[j * m + i]) > 0.0001f) coefficient = true;
    if (coefficient) {
      ++neq;
      continue;
    }
    // Such a row reads 0 = b (mod 1). A value near 0 or 1 holds, while 0.5 can be met by no shift
    // and sets bad.
    od0do1(&b[i], &b[i], 1);
    if (std::fabs(b[i]) > 0.001f && std::fabs(b[i] - 1.f) > 0.001f) {
      bad = 1;
      b[i] = 0.f;
    }
  }
}

void getshsg(const float* A, const float* b, int n, int neq, const float* cvec, int ncvec,
             float* shift) {
  // Without equations shift is left exactly as it came in.
  if (neq <= 0) return;
  const int lda = 2 * n;
  float best = 0.f;
  int nposbest = 0;
  for (int i = 0; i < n; ++i) {
    best += std::fabs(shift[i]);
    if (shift[i] >= 0.f) ++nposbest;
  }
  // Homogeneous solutions, one per unit right-hand side, reduced as they are found.
  float xh[6][6] = {};
  int flag[6] = {};
  for (int k = 0; k < neq && k < 6; ++k) {
    float e[12] = {};
    // A unit right-hand side is zero modulo 1, so adding its solution to x0 gives another valid
    // shift. For 2p = 0.5, x0 is 0.25 and the homogeneous solution 0.5; the candidates 0.25 and
    // -0.25 tie, and 0.25 wins by its sign.
    e[k] = 1.f;
    backsubstitute(A, lda, n, neq, e, xh[k], true);
    float sum = 0.f;
    for (int j = 0; j < n; ++j) sum += std::fabs(xh[k][j]);
    // A solution that reduces to zero would only repeat candidates, so its loop runs once.
    flag[k] = sum > 0.0001f ? 1 : 0;
  }
  float x0[6];
  backsubstitute(A, lda, n, neq, b, x0, false);

  int mk[6];
  for (mk[0] = -flag[0]; mk[0] <= flag[0]; ++mk[0])
    for (mk[1] = -flag[1]; mk[1] <= flag[1]; ++mk[1])
      for (mk[2] = -flag[2]; mk[2] <= flag[2]; ++mk[2])
        for (mk[3] = -flag[3]; mk[3] <= flag[3]; ++mk[3])
          for (mk[4] = -flag[4]; mk[4] <= flag[4]; ++mk[4])
            for (mk[5] = -flag[5]; mk[5] <= flag[5]; ++mk[5]) {
              float v[6];
              for (int i = 0; i < n; ++i) {
                v[i] = x0[i];
                for (int k = 0; k < 6; ++k) v[i] += static_cast<float>(mk[k]) * xh[k][i];
              }
              for (int l = 0; l < ncvec; ++l) {
                float w[6];
                float score = 0.f;
                int npos = 0;
                bool dropped = false;
                for (int i = 0; i < n; ++i) {
                  w[i] = v[i] + cvec[l * 6 + i];
                  od0do1(&w[i], &w[i], 1);
                  if (w[i] > 0.5f) w[i] -= 1.f;
                  score += std::fabs(w[i]);
                  // The sum can only grow, so a candidate already above the best is abandoned.
                  if (score > best) {
                    dropped = true;
                    break;
                  }
                  if (w[i] >= 0.f) ++npos;
                }
                if (dropped) continue;
                if (score < best || (score == best && npos > nposbest)) {
                  best = score;
                  nposbest = npos;
                  for (int i = 0; i < n; ++i) shift[i] = w[i];
                  if (best <= 0.0001f) return;
                }
              }
            }
  // Any candidate sums to at most n/2, so the marker value survives only when ncvec is 0.
  if (best > 900000.f)
    for (int i = 0; i < n; ++i) shift[i] = 0.f;
}

void shsggetreflcond(const float* R, const float* s, float* cond) {
  const int n = modul.NDim;
  for (int k = 0; k <= n; ++k) cond[k] = 0.f;
  // M(a, b) = R(n + 1 - b, n + 1 - a) - delta(a, b), by columns.
  float m[36], zero[6] = {};
  for (int a = 1; a <= n; ++a)
    for (int bb = 1; bb <= n; ++bb)
      m[(bb - 1) * n + (a - 1)] = R[(n - a) * n + (n - bb)] - (a == bb ? 1.f : 0.f);
  triangl(m, zero, n, n);
  float v[36] = {};
  bool bound[6] = {};
  for (int row = 1; row <= n; ++row) {
    int j = 0;
    for (int c = 1; c <= n; ++c)
      if (std::fabs(m[(c - 1) * n + (row - 1)]) > 0.0001f) {
        j = c;
        break;
      }
    if (j == 0) break;
    const int c = n + 1 - j;
    bound[c - 1] = true;
    // Index c is expressed through the free indices, in the column of each.
    for (int l = j + 1; l <= n; ++l) v[(n - l) * n + (c - 1)] = -m[(l - 1) * n + (row - 1)];
  }
  for (int i = 1; i <= n; ++i)
    if (!bound[i - 1]) v[(i - 1) * n + (i - 1)] = 1.f;
  for (int k = 0; k < n; ++k) {
    float den;
    int ich;
    // Only the direction of a column matters, so its denominator is discarded and (1,1/2) becomes
    // (2,1).
    fractvectonomdenform(&v[k * n], den, n, ich);
  }
  float w[6];
  for (int k = 0; k < n; ++k) {
    w[k] = 0.f;
    // Moving the origin changes s by a combination of the columns of R - I, which these index
    // vectors annul. For R = diag(-1,-1,1) and s = (0,1/2,1/2) only l is free, and the signature
    // is 0 0 1 over 2.
    for (int i = 0; i < n; ++i) w[k] += s[i] * v[k * n + i];
    w[k] = -w[k];
  }
  od0do1(w, w, n);
  float sum = 0.f;
  for (int k = 0; k < n; ++k) sum += std::fabs(w[k]);
  // An integral phase leaves cond all zero, the denominator included.
  if (sum < 0.0001f) return;
  for (int k = 0; k < n; ++k)
    if (w[k] > 0.5001f) w[k] -= 1.f;
  for (int k = 0; k < n; ++k)
    if (std::fabs(w[k]) > 0.0001f) {
      const float sg = w[k] < 0.f ? -1.f : 1.f;
      // With the sign fixed, translations of 1/4 and 3/4 along an axis give the same signature.
      for (int l = 0; l < n; ++l) w[l] = l < k ? 0.f : sg * w[l];
      break;
    }
  float den;
  int ich;
  fractvectonomdenform(w, den, n, ich);
  for (int k = 0; k < n; ++k) cond[k] = w[k];
  cond[n] = den;
}

}  // namespace vorn
