/*
 * Derives the cell, its volume and G* from an orientation matrix and carries the uncertainties of
 * its nine elements to each value. cellvalues is a plain function of the matrix, so drscellfromsub
 * can differentiate it numerically, one element at a time. ubcovariance prepares the optional
 * covariance in the element order used there.
 */
#include "datred/cell/drscellfromsub.h"

#include <algorithm>
#include <cmath>

#include "platform/blocks/konst.h"

namespace vorn {

namespace {

// Values of the cell of the matrix m (by columns): a, b, c, alpha, beta, gamma, V, then G* by
// columns. False when G* is singular.
constexpr int NValues = 16;

bool cellvalues(const double* m, double* out) {
  double gs[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double v = 0.;
      for (int k = 0; k < 3; k++) v += m[k + 3 * i] * m[k + 3 * j];
      gs[i][j] = v;
      out[7 + i + 3 * j] = v;
    }
  double c[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Cyclic indices give the cofactors with their signs already right.
      c[j][i] = gs[i1][j1] * gs[i2][j2] - gs[i1][j2] * gs[i2][j1];
    }
  const double det = gs[0][0] * c[0][0] + gs[0][1] * c[1][0] + gs[0][2] * c[2][0];
  // Written as a negation so that a NaN is refused too. G* is already stored by then, while the
  // first seven values are left as they were.
  if (!(det > 0.)) return false;
  double g[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) g[i][j] = c[i][j] / det;
  const double r[3] = {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2])};
  const int pa[3] = {1, 0, 0}, pb[3] = {2, 2, 1};
  for (int k = 0; k < 3; k++) {
    out[k] = r[k];
    const double cs = std::clamp(g[pa[k]][pb[k]] / (r[pa[k]] * r[pb[k]]), -1., 1.);
    out[3 + k] = std::acos(cs) / konst.ToRad;
  }
  // det belongs to G*, so it is the squared reciprocal volume: a diagonal UB of 0.1, 0.1, 0.05
  // gives 2.5e-7 and V = 2000.
  out[6] = 1. / std::sqrt(det);
  return true;
}

}  // namespace

void ubcovariance(const double* ninv, int nd, const double* sigma, double* cov) {
  std::fill(cov, cov + 81, 0.);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) cov[(i + 3 * j) * 9 + i + 3 * k] = sigma[i] * sigma[i] * ninv[j * nd + k];
}

void drscellfromsub(const float* ub, const float* sub, float* scell, float& vol, float& svol, float* gstar,
                    float* sgstar, const double* cov) {
  double m[9], v[NValues] = {};
  double scale = 0.;
  for (int i = 0; i < 9; i++) {
    m[i] = ub[i];
    scale = std::max(scale, std::fabs(m[i]));
  }
  const bool regular = cellvalues(m, v);
  // The derivatives of every value by the nine elements, central differences in double.
  double jac[NValues][9] = {};
  // The step follows the largest element. A zero matrix gives h = 0, the loop is skipped and the
  // uncertainties come out as zero.
  const double h = 1e-6 * scale;
  for (int e = 0; e < 9 && regular && h > 0.; e++) {
    double up[NValues], down[NValues];
    const double keep = m[e];
    m[e] = keep + h;
    bool ok = cellvalues(m, up);
    m[e] = keep - h;
    ok = cellvalues(m, down) && ok;
    m[e] = keep;
    for (int p = 0; p < NValues && ok; p++) jac[p][e] = (up[p] - down[p]) / (2. * h);
  }
  double sd[NValues];
  for (int p = 0; p < NValues; p++) {
    double s = 0.;
    for (int e = 0; e < 9; e++) {
      if (jac[p][e] == 0.) continue;
      if (cov == nullptr) {
        s += jac[p][e] * jac[p][e] * double(sub[e]) * sub[e];
      } else {
        for (int f = 0; f < 9; f++) s += jac[p][e] * cov[e * 9 + f] * jac[p][f];
      }
    }
    // Rounding in cov can make a vanishing sum slightly negative, which would give NaN.
    sd[p] = std::sqrt(std::max(s, 0.));
  }
  for (int k = 0; k < 6; k++) scell[k] = static_cast<float>(sd[k]);
  vol = static_cast<float>(v[6]);
  svol = static_cast<float>(sd[6]);
  for (int k = 0; k < 9; k++) {
    gstar[k] = static_cast<float>(v[7 + k]);
    sgstar[k] = static_cast<float>(sd[7 + k]);
  }
}

}  // namespace vorn
