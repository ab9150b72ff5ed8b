#include "crystal/maths/spherharm.h"

#include <algorithm>
#include <cmath>

#include "crystal/maths/spherharmtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

constexpr int kMaxL = 7;

// z-parts P_lm(z) of the polynomial forms: coefficients of z^(l-m), z^(l-m-2), ...
constexpr float kZPart[kMaxL + 1][kMaxL + 1][4] = {
    {{1}},
    {{1}, {1}},
    {{3, -1}, {1}, {1}},
    {{5, -3}, {5, -1}, {2}, {1}},
    {{35, -30, 3}, {7, -3}, {14, -2}, {1}, {1}},
    {{63, -70, 15}, {21, -14, 1}, {6, -2}, {9, -1}, {1}, {1}},
    {{231, -315, 105, -5}, {33, -30, 5}, {66, -36, 2}, {11, -3}, {11, -1}, {1}, {1}},
    {{429, -693, 315, -35}, {429, -495, 135, -5}, {286, -220, 30}, {143, -66, 3}, {13, -3},
     {13, -1}, {1}, {1}},
};

float zpart(int l, int m, float z) {
  const int terms = (l - m) / 2 + 1;
  const float z2 = z * z;
  float p = kZPart[l][m][0];
  for (int i = 1; i < terms; ++i) p = p * z2 + kZPart[l][m][i];
  return (l - m) % 2 == 1 ? p * z : p;
}

const float* normtable(int kind) {
  switch (kind) {
    case 1: return sphtables.SpHLegendre.data();
    case 2: return sphtables.SpHWaveNorm.data();
    case 3: return sphtables.SpHDensNorm.data();
    default: return nullptr;
  }
}

// The factors of the functions with (-1)^m of the derivative routines; nullptr for none.
const float* normntable(int kind) {
  return kind == 2 ? sphtables.SpHNWaveNorm.data() : kind == 3 ? sphtables.SpHNDensNorm.data() : nullptr;
}

// cm, sm: real and imaginary parts of (u_x + i u_y)^m, m = 0..lmax, in double precision.
void xypowers(const double* u, int lmax, double* cm, double* sm) {
  cm[0] = 1.0;
  sm[0] = 0.0;
  for (int m = 1; m <= lmax; ++m) {
    cm[m] = cm[m - 1] * u[0] - sm[m - 1] * u[1];
    sm[m] = sm[m - 1] * u[0] + cm[m - 1] * u[1];
  }
}

}  // namespace

void spherharm(const float* v, float* y, int lmax, int kind) {
  if (lmax < 0) return;
  lmax = std::min(lmax, kMaxL);
  const int nf = (lmax + 1) * (lmax + 1);
  float u[3] = {v[0], v[1], v[2]};
  if (std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) < 0.001f) {
    std::fill(y, y + nf, 0.0f);
    return;
  }
  vecortnorm(u, 3);
  // c_m, s_m: real and imaginary parts of (x + iy)^m; the forms of m = 2 take half of them.
  float cm[kMaxL + 1], sm[kMaxL + 1];
  cm[0] = 1.0f;
  sm[0] = 0.0f;
  for (int m = 1; m <= lmax; ++m) {
    cm[m] = cm[m - 1] * u[0] - sm[m - 1] * u[1];
    sm[m] = sm[m - 1] * u[0] + cm[m - 1] * u[1];
  }
  for (int l = 0; l <= lmax; ++l) {
    y[l * l] = zpart(l, 0, u[2]);
    for (int m = 1; m <= l; ++m) {
      const float half = m == 2 ? 0.5f : 1.0f;
      const float p = zpart(l, m, u[2]) * half;
      y[l * l + 2 * m - 1] = p * cm[m];
      y[l * l + 2 * m] = p * sm[m];
    }
  }
  if (const float* factor = normtable(kind))
    for (int k = 0; k < nf; ++k) y[k] *= factor[k];
}

// Each function is (-1)^m Q_lm(u_z) Re or Im (u_x + i u_y)^m on the unit sphere, where
// Q_lm = d^m P_l / dz^m; that is P_l^m(cos theta) cos or sin m phi, since
// sin^m theta e^(i m phi) = (u_x + i u_y)^m. The polynomial extension has no pole of its own,
// so derivatives are exact along the z axis too. Derivatives with respect to v follow from
// u = v/|v|: du_i/dv_j = (delta_ij - u_i u_j)/|v|.
void spherharmn(const float* v, float* y, float* dy, float* d2y, int lmax, int nder, int kind) {
  if (lmax < 0) return;
  lmax = std::min(lmax, kMaxL);
  const int nf = (lmax + 1) * (lmax + 1);
  const double r2 = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
  if (r2 < 0.00001) {
    std::fill(y, y + nf, 0.0f);
    if (nder >= 1 && dy != nullptr) std::fill(dy, dy + 3 * nf, 0.0f);
    if (nder >= 2 && d2y != nullptr) std::fill(d2y, d2y + 6 * nf, 0.0f);
    return;
  }
  const double r = std::sqrt(r2);
  const double u[3] = {v[0] / r, v[1] / r, v[2] / r};
  const double z = u[2];

  double cm[kMaxL + 1], sm[kMaxL + 1];
  xypowers(u, lmax, cm, sm);

  const float* factor = normntable(kind);

  for (int m = 0; m <= lmax; ++m) {
    // Q_lm and its first two derivatives by the Legendre recurrences in l.
    double q[kMaxL + 1], q1[kMaxL + 1], q2[kMaxL + 1];
    double qmm = 1.0;
    for (int i = 1; i <= m; ++i) qmm *= 2 * i - 1;
    q[m] = qmm;
    q1[m] = 0.0;
    q2[m] = 0.0;
    if (m + 1 <= lmax) {
      q[m + 1] = (2 * m + 1) * z * qmm;
      q1[m + 1] = (2 * m + 1) * qmm;
      q2[m + 1] = 0.0;
    }
    for (int l = m + 2; l <= lmax; ++l) {
      const double a = 2 * l - 1, b = l + m - 1, c = l - m;
      q[l] = (a * z * q[l - 1] - b * q[l - 2]) / c;
      q1[l] = (a * (q[l - 1] + z * q1[l - 1]) - b * q1[l - 2]) / c;
      q2[l] = (a * (2.0 * q1[l - 1] + z * q2[l - 1]) - b * q2[l - 2]) / c;
    }
    const double sign = m % 2 == 1 ? -1.0 : 1.0;

    // Azimuthal factor of the cosine (type 0) and sine (type 1) function with its derivatives
    // in u_x, u_y: d/du_x (u_x + i u_y)^m = m (.)^(m-1), d/du_y = i m (.)^(m-1).
    for (int type = 0; type < (m == 0 ? 1 : 2); ++type) {
      const double m1 = m, m2 = double(m) * (m - 1);
      const double cp = m >= 1 ? cm[m - 1] : 0.0, sp = m >= 1 ? sm[m - 1] : 0.0;
      const double cpp = m >= 2 ? cm[m - 2] : 0.0, spp = m >= 2 ? sm[m - 2] : 0.0;
      double az, ax, ay, axx, ayy, axy;
      if (type == 0) {
        az = cm[m];
        ax = m1 * cp;
        ay = -m1 * sp;
        axx = m2 * cpp;
        ayy = -m2 * cpp;
        axy = -m2 * spp;
      } else {
        az = sm[m];
        ax = m1 * sp;
        ay = m1 * cp;
        axx = m2 * spp;
        ayy = -m2 * spp;
        axy = m2 * cpp;
      }
      for (int l = m; l <= lmax; ++l) {
        const int k = m == 0 ? l * l : l * l + 2 * m - 1 + type;  // 0-based function index
        const double f = factor != nullptr ? sign * factor[k] : sign;
        y[k] = static_cast<float>(f * q[l] * az);
        if (nder < 1 || dy == nullptr) continue;
        // Gradient and Hessian with respect to u.
        const double g[3] = {f * q[l] * ax, f * q[l] * ay, f * q1[l] * az};
        double h[3][3];
        h[0][0] = f * q[l] * axx;
        h[1][1] = f * q[l] * ayy;
        h[2][2] = f * q2[l] * az;
        h[0][1] = h[1][0] = f * q[l] * axy;
        h[0][2] = h[2][0] = f * q1[l] * ax;
        h[1][2] = h[2][1] = f * q1[l] * ay;
        const double ug = u[0] * g[0] + u[1] * g[1] + u[2] * g[2];
        for (int j = 0; j < 3; ++j) dy[3 * k + j] = static_cast<float>((g[j] - u[j] * ug) / r);
        if (nder < 2 || d2y == nullptr) continue;
        // d2/dv_j dv_k = [P H P - (u g^T + g u^T) - (u.g) I + 3 (u.g) u u^T]_jk / r^2,
        // with P = I - u u^T the projection onto the tangent plane.
        double w[3];
        for (int i = 0; i < 3; ++i) w[i] = h[i][0] * u[0] + h[i][1] * u[1] + h[i][2] * u[2];
        const double uhu = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
        auto second = [&](int i, int j) {
          const double php = h[i][j] - u[i] * w[j] - w[i] * u[j] + uhu * u[i] * u[j];
          const double rest = -(u[i] * g[j] + g[i] * u[j]) - (i == j ? ug : 0.0) +
                              3.0 * ug * u[i] * u[j];
          return static_cast<float>((php + rest) / r2);
        };
        float* out = d2y + 6 * k;
        out[0] = second(0, 0);
        out[1] = second(1, 1);
        out[2] = second(2, 2);
        out[3] = second(0, 1);
        out[4] = second(0, 2);
        out[5] = second(1, 2);
      }
    }
  }
}

// The same functions as spherharmn, summed per order with their weights on the unit sphere
// first; the sums are then turned into derivatives with respect to v as there.
void spherharmnsum(const float* v, const float* pop, float* s, int lmax, int nder, int kind) {
  if (lmax < 0) return;
  lmax = std::min(lmax, kMaxL);
  const double r2 = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
  if (r2 < 0.00001) {
    std::fill(s, s + 10 * (lmax + 1), 0.0f);
    return;
  }
  const double ir = 1.0 / std::sqrt(r2), ir2 = ir * ir;
  const double u[3] = {v[0] * ir, v[1] * ir, v[2] * ir};
  const double z = u[2];
  static constexpr double inverse[kMaxL + 1] = {0.0,       1.0,       1.0 / 2.0, 1.0 / 3.0,
                                                1.0 / 4.0, 1.0 / 5.0, 1.0 / 6.0, 1.0 / 7.0};

  // (x + iy)^m on the unit sphere, with two zero entries in front for the derivatives.
  double cmv[kMaxL + 3], smv[kMaxL + 3];
  double* cm = cmv + 2;
  double* sm = smv + 2;
  cmv[0] = cmv[1] = smv[0] = smv[1] = 0.0;
  xypowers(u, lmax, cm, sm);
  const float* factor = normntable(kind);

  // Q_lm(z) = d^m P_l/dz^m and its first two derivatives, [m][l].
  double q[kMaxL + 1][kMaxL + 1], q1[kMaxL + 1][kMaxL + 1], q2[kMaxL + 1][kMaxL + 1];
  double qmm = 1.0;  // (2m - 1)!!
  for (int m = 0; m <= lmax; ++m) {
    if (m > 0) qmm *= 2 * m - 1;
    double* a0 = q[m];
    double* a1 = q1[m];
    double* a2 = q2[m];
    a0[m] = qmm;
    a1[m] = 0.0;
    a2[m] = 0.0;
    if (m + 1 <= lmax) {
      a0[m + 1] = (2 * m + 1) * z * qmm;
      a1[m + 1] = (2 * m + 1) * qmm;
      a2[m + 1] = 0.0;
    }
    for (int l = m + 2; l <= lmax; ++l) {
      const double a = 2 * l - 1, b = l + m - 1, c = inverse[l - m];
      a0[l] = (a * z * a0[l - 1] - b * a0[l - 2]) * c;
      a1[l] = (a * (a0[l - 1] + z * a1[l - 1]) - b * a1[l - 2]) * c;
      a2[l] = (a * (2.0 * a1[l - 1] + z * a2[l - 1]) - b * a2[l - 2]) * c;
    }
  }

  for (int l = 0; l <= lmax; ++l) {
    // Value, gradient and Hessian with respect to u of the weighted sum.
    double e0 = 0, gx = 0, gy = 0, gz = 0, hxx = 0, hzz = 0, hxy = 0, hxz = 0, hyz = 0;
    for (int m = 0; m <= l; ++m) {
      // Weights of the cosine and sine function of (l, m) with their signs and norms.
      const int k = m == 0 ? l * l : l * l + 2 * m - 1;
      double pc = pop[k], ps = m > 0 ? pop[k + 1] : 0.0;
      if (pc == 0.0 && ps == 0.0) continue;
      if (factor != nullptr) {
        pc *= factor[k];
        if (m > 0) ps *= factor[k + 1];
      }
      if (m % 2 == 1) {
        pc = -pc;
        ps = -ps;
      }
      const double ql = q[m][l];
      const double az = pc * cm[m] + ps * sm[m];
      e0 += ql * az;
      if (nder < 1) continue;
      // d/du_x (u_x + i u_y)^m = m (.)^(m-1), d/du_y = i m (.)^(m-1).
      const double m1 = m, m2 = double(m) * (m - 1);
      const double cp = cm[m - 1], sp = sm[m - 1], cpp = cm[m - 2], spp = sm[m - 2];
      const double ax = m1 * (pc * cp + ps * sp), ay = m1 * (ps * cp - pc * sp);
      const double q1l = q1[m][l];
      gx += ql * ax;
      gy += ql * ay;
      gz += q1l * az;
      if (nder < 2) continue;
      const double axx = m2 * (pc * cpp + ps * spp), axy = m2 * (ps * cpp - pc * spp);
      hxx += ql * axx;  // the yy part is -hxx
      hzz += q2[m][l] * az;
      hxy += ql * axy;
      hxz += q1l * ax;
      hyz += q1l * ay;
    }
    float* out = s + 10 * l;
    out[0] = static_cast<float>(e0);
    if (nder < 1) {
      for (int c = 1; c < 10; ++c) out[c] = 0.0f;
      continue;
    }
    // Gradient: the tangential part over r.
    const double ug = u[0] * gx + u[1] * gy + u[2] * gz;
    const double tx = gx - u[0] * ug, ty = gy - u[1] * ug, tz = gz - u[2] * ug;
    out[1] = static_cast<float>(tx * ir);
    out[2] = static_cast<float>(ty * ir);
    out[3] = static_cast<float>(tz * ir);
    if (nder < 2) {
      for (int c = 4; c < 10; ++c) out[c] = 0.0f;
      continue;
    }
    // d2/dv_i dv_j = [H_ij - u_i b_j - b_i u_j + c u_i u_j - (u.g) delta_ij] / r^2, with
    // w = H u, b = w + t and c = u.w + u.g: the projection P H P onto the tangent plane
    // plus the terms of the derivatives of u = v/|v|.
    const double hyy = -hxx;
    const double wx = hxx * u[0] + hxy * u[1] + hxz * u[2];
    const double wy = hxy * u[0] + hyy * u[1] + hyz * u[2];
    const double wz = hxz * u[0] + hyz * u[1] + hzz * u[2];
    const double c = u[0] * wx + u[1] * wy + u[2] * wz + ug;
    const double bx = wx + tx, by = wy + ty, bz = wz + tz;
    out[4] = static_cast<float>((hxx - 2.0 * u[0] * bx + c * u[0] * u[0] - ug) * ir2);
    out[5] = static_cast<float>((hyy - 2.0 * u[1] * by + c * u[1] * u[1] - ug) * ir2);
    out[6] = static_cast<float>((hzz - 2.0 * u[2] * bz + c * u[2] * u[2] - ug) * ir2);
    out[7] = static_cast<float>((hxy - u[0] * by - bx * u[1] + c * u[0] * u[1]) * ir2);
    out[8] = static_cast<float>((hxz - u[0] * bz - bx * u[2] + c * u[0] * u[2]) * ir2);
    out[9] = static_cast<float>((hyz - u[1] * bz - by * u[2] + c * u[1] * u[2]) * ir2);
  }
}

}  // namespace vorn
