#include "datred/cell/drscellfromsub.h"

#include <cmath>

#include "platform/blocks/konst.h"

namespace vorn {

namespace {

double sq(double x) { return x * x; }

}  // namespace

void drscellfromsub(const float* ub, const float* sub, float* scell, float& vol, float& svol, float* gstar,
                    float* sgstar) {
  double g[3][3], sg[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double v = 0., s = 0.;
      for (int k = 0; k < 3; k++) {
        const double ui = ub[k + 3 * i], uj = ub[k + 3 * j];
        const double si = sub[k + 3 * i], sj = sub[k + 3 * j];
        v += ui * uj;
        s += ui * ui * sj * sj + si * si * uj * uj;
      }
      g[i][j] = v;
      sg[i][j] = std::sqrt(s) * (i == j ? std::sqrt(2.) : 1.);
      gstar[i + 3 * j] = static_cast<float>(v);
      sgstar[i + 3 * j] = static_cast<float>(sg[i][j]);
    }
  double r[3], sr[3];
  for (int i = 0; i < 3; i++) {
    r[i] = std::sqrt(g[i][i]);
    sr[i] = sg[i][i] / (2. * r[i]);
  }
  // Reciprocal cosines 0 = alpha* (b*, c*), 1 = beta* (a*, c*), 2 = gamma* (a*, b*); the s.u.
  // written without dividing by the element, so it stays finite for a right angle.
  double cs[3], scs[3], ss[3];
  const int pa[3] = {1, 0, 0}, pb[3] = {2, 2, 1};
  for (int m = 0; m < 3; m++) {
    const int i = pa[m], j = pb[m];
    cs[m] = g[i][j] / (r[i] * r[j]);
    scs[m] = std::sqrt(sq(cs[m] * sr[i] / r[i]) + sq(cs[m] * sr[j] / r[j]) + sq(sg[i][j] / (r[i] * r[j])));
    ss[m] = std::sqrt(1. - cs[m] * cs[m]);
  }
  const double ca = cs[0], cb = cs[1], cg = cs[2];
  const double n1 = cb * cg - ca, n2 = ca * cg - cb, n3 = ca * cb - cg;
  const double d = 1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg;
  const double sd = 2. * (scs[2] * ca * cb + cg * ca * scs[1] + cg * scs[0] * cb + cg * scs[2] + cb * scs[1] +
                          ca * scs[0]);
  const double rd = std::sqrt(d);
  const double srd = sd * 0.5 / rd;
  const double abc = r[0] * r[1] * r[2];
  const double vr = rd * abc;
  const double svr = srd * abc + rd * (sr[0] * r[1] * r[2] + r[0] * sr[1] * r[2] + r[0] * r[1] * sr[2]);
  vol = static_cast<float>(1. / vr);
  svol = static_cast<float>(svr / (vr * vr));
  const double a = ss[0] / (r[0] * rd), b = ss[1] / (r[1] * rd), c = ss[2] / (r[2] * rd);
  scell[0] = static_cast<float>(
      a * std::sqrt(sq(sr[0] / r[0]) + sq(scs[1] * n2 / d) + sq(scs[2] * n3 / d) + sq(scs[0] * n2 * n3 / (d * sq(ss[0])))));
  scell[1] = static_cast<float>(
      b * std::sqrt(sq(sr[1] / r[1]) + sq(scs[0] * n1 / d) + sq(scs[2] * n3 / d) + sq(scs[1] * n1 * n3 / (d * sq(ss[1])))));
  scell[2] = static_cast<float>(
      c * std::sqrt(sq(sr[2] / r[2]) + sq(scs[0] * n1 / d) + sq(scs[1] * n2 / d) + sq(scs[2] * n1 * n2 / (d * sq(ss[2])))));
  const double cd[3] = {n1 / (ss[1] * ss[2]), n2 / (ss[0] * ss[2]), n3 / (ss[0] * ss[1])};
  const double scd[3] = {
      std::sqrt(sq(scs[0]) + sq(scs[2] * n2 / ss[2]) + sq(scs[1] * n3 / ss[1])),
      std::sqrt(sq(scs[1]) + sq(scs[2] * n1 / ss[2]) + sq(scs[0] * n3 / ss[0])),
      std::sqrt(sq(scs[2]) + sq(scs[1] * n1 / ss[1]) + sq(scs[0] * n2 / ss[0])),
  };
  for (int m = 0; m < 3; m++) {
    const double sn = std::sqrt(1. - cd[m] * cd[m]);
    scell[3 + m] = static_cast<float>(scd[m] / sn / konst.ToRad);
  }
}

}  // namespace vorn
