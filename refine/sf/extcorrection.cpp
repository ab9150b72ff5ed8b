// Extinction correction of one reflection: Becker & Coppens, Acta Cryst. A30 (1974) 129 and
// 148, with primary and secondary terms, mosaic (type I), particle-size (type II) and mixed
// extinction, Gaussian or Lorentzian mosaic spread, isotropic or tensor parameters, and the
// sigma and pi components of the beam.
#include <cmath>

#include "crystal/model/atomy.h"
#include "crystal/model/scal.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/konst.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

constexpr int KeyExtFirst = 501;  // twelve extinction parameters per data block

// Coefficients of D(x) = 1 + C x + A x^2 / (1 + B x).
struct Coef {
  float A, B, C;
};

float dfun(float x, const Coef& c) { return 1.f + c.C * x + c.A * x * x / (1.f + c.B * x); }

// Logarithmic derivative of D^(-1/2) by x.
float lfun(float x, const Coef& c) {
  const float q = 1.f + c.B * x;
  return -0.5f / dfun(x, c) * (c.C + c.A * x * (2.f + c.B * x) / (q * q));
}

// Linear interpolation at place x (0-based nodes) of a table of n nodes; past the last node
// the last value holds.
float interpolate(const float* table, int n, float x) {
  if (x <= 0.f) return table[0];
  const int i0 = static_cast<int>(x);
  if (i0 >= n - 1) return table[n - 1];
  const float t = x - static_cast<float>(i0);
  return table[i0] + t * (table[i0 + 1] - table[i0]);
}

// Weight of the sigma component against the pi component (which carries cos^2 2th besides),
// from the monochromator of radiation b: perpendicular setting cos^2 2th_m, parallel setting
// 1/cos^2 2th_m; a beam without monochromator (synchrotron) is taken as sigma-polarised.
// Returns 0 for the sigma-only beam.
float polarisation(int b, bool& sigmaonly) {
  const bool own = atomy.NRad >= b && b >= 1;
  const int setting = own ? atomy.LpFactorRad(b) : atomy.LpFactor;
  const float angle = own ? atomy.MonAngleRad(b) : atomy.MonAngle;
  sigmaonly = setting == 3;
  const float c = std::cos(2.f * angle * kPiF / 180.f);
  const float m2 = c * c;
  if (setting == 2) return m2 > 0.f ? 1.f / m2 : 1.f;
  return setting == 1 ? m2 : 1.f;
}

}  // namespace

void extcorrection(float& y, float& yd) {
  SfWork w = serialwork();
  extcorrection(w, y, yd);
}

void extcorrection(SfWork& w, float& y, float& yd) {
  y = 1.f;
  yd = 1.f;
  const Refl& r = *w.refl;
  const float Fc = r.fc;
  if (!(Fc > 0.f)) return;
  const int b = r.kdatb;
  const int kp = metrics.KPhase;
  if (atomy.Radiation != 1 && atomy.Radiation != 2) {
    calcfailure(w, "extinction is not defined for electron radiation");
    return;
  }
  const int iext = cmdref.IntValue(RefIExt);
  const int itypex = cmdref.IntValue(RefITypeX);
  const bool gauss = cmdref.IntValue(RefIDistr) == 1;
  const bool fsquare = cmdref.IntValue(RefFSquare) == 1;
  const float c1 = scal.Scale(1);
  const float c = fsquare ? c1 : c1 * c1;
  const float I0 = Fc * Fc / c;

  const float lambda = atomy.NRad >= b && atomy.Lambda(b) > 0.f ? atomy.Lambda(b) : atomy.LamAve;
  const float V = metrics.CellVolume(1, kp);
  const float Q0 = (atomy.Radiation == 1 ? 0.0012593f : 1.0e-4f) * V * V / (lambda * lambda * lambda);
  float t1 = w.extin->Tbar / Q0;
  float t2 = 1.5e-4f * lambda / Q0;

  // The parameter of the type and the tensor behind it.
  const bool mosaic = itypex == 1;
  const int tensorfirst = mosaic ? 7 : 1;
  float e[3] = {0.f, 0.f, 0.f};
  float aniso = 0.f;
  const float* ext = &scal.ExtPar(1, b);
  if (iext == 2) {
    for (int k = 0; k < 3; ++k) e[k] = mosaic ? w.extin->VecN(k + 1) : w.extin->VecP(k + 1);
    const float* Z = ext + tensorfirst - 1;
    const float wz = Z[0] * e[0] * e[0] + Z[1] * e[1] * e[1] + Z[2] * e[2] * e[2] +
                     2.f * (Z[3] * e[0] * e[1] + Z[4] * e[0] * e[2] + Z[5] * e[1] * e[2]);
    aniso = 1.f / std::sqrt(1.0e6f * wz);
  }
  float rho = ext[0], g = ext[6];
  if (iext == 2) (mosaic ? g : rho) = aniso;

  float sth = r.sinthl * lambda;
  if (sth > 1.f) sth = 1.f;
  const float th = std::asin(sth) * 180.f / kPiF;
  const float cth = std::sqrt(1.f - sth * sth);
  const float sin2 = 2.f * sth * cth;
  // 2th = 90 degrees is kept exact: the Lorentzian B changes its form there.
  float cos2 = cth * cth - sth * sth;
  if (std::fabs(cos2) < 1.0e-6f) cos2 = 0.f;
  const float cos2q = cos2 * cos2;
  const bool tables = w.extin->Absorb != 0;
  if (tables) {
    const float path = 2.f / 3.f * interpolate(w.extin->AbsTab3.data(), 19, th / 5.f);
    t1 *= path;
    t2 *= path;
  }

  const Coef primary{0.20f + 0.45f * cos2, 0.22f - 0.12f * (0.5f - cos2) * (0.5f - cos2), 2.f};
  Coef secondary;
  if (itypex == 2) {
    secondary = primary;
  } else if (tables) {
    secondary = {interpolate(w.extin->AbsTab1.data(), 10, 10.f * sth),
                 interpolate(w.extin->AbsTab2.data(), 10, 10.f * sth), gauss ? 2.12f : 2.f};
  } else if (gauss) {
    secondary = {0.58f + 0.48f * cos2 + 0.24f * cos2q, 0.02f - 0.025f * cos2, 2.12f};
  } else {
    const float bl = cos2 < 0.f ? -0.45f * cos2 : 0.15f - 0.2f * (0.75f - cos2) * (0.75f - cos2);
    secondary = {0.025f + 0.285f * cos2, bl, 2.f};
  }

  // Effective size x* and its derivatives by rho (d1) and g (d2).
  const bool mixed = itypex != 1 && itypex != 2;
  float xstar, d1, d2;
  if (itypex == 2) {
    xstar = rho;
    d1 = 1.f;
    d2 = 0.f;
  } else if (mosaic) {
    xstar = g / sin2;
    d1 = 0.f;
    d2 = 1.f / sin2;
  } else if (gauss) {
    const float u = sin2 * rho / g;
    xstar = rho / std::sqrt(u * u + 1.f);
    const float q1 = xstar / rho, q2 = xstar / g;
    d1 = q1 * q1 * q1;
    d2 = sin2 * sin2 * q2 * q2 * q2;
  } else {
    xstar = rho / (sin2 * rho / g + 1.f);
    const float q1 = xstar / rho, q2 = xstar / g;
    d1 = q1 * q1;
    d2 = sin2 * q2 * q2;
  }
  const float xs = I0 * t1 * xstar;
  const float xp = mixed ? rho * rho * I0 * t2 : 0.f;

  // Secondary factor at x with its logarithmic derivative; 1 and 0 where D is not positive.
  auto second = [&](float x, float& ys, float& ls) {
    const float dinv = 1.f / dfun(x, secondary);
    if (!(dinv > 0.f)) {
      ys = 1.f;
      ls = 0.f;
      return;
    }
    ys = std::sqrt(dinv);
    ls = lfun(x, secondary);
  };
  float yp = 1.f, lp = 0.f, yp2 = 1.f, lp2 = 0.f;
  const float xp2 = xp * cos2q;
  if (mixed) {
    yp = 1.f / std::sqrt(std::fabs(dfun(xp, primary)));
    lp = lfun(xp, primary);
    yp2 = 1.f / std::sqrt(std::fabs(dfun(xp2, primary)));
    lp2 = lfun(xp2, primary);
  }
  const float xs1 = xs * yp;
  float ys, ls, ys2, ls2;
  second(xs1, ys, ls);
  const float xs2 = cos2q * xs * yp2;
  second(xs2, ys2, ls2);
  bool sigmaonly;
  const float K = polarisation(b, sigmaonly);
  const float wpi = sigmaonly ? 0.f : cos2q;
  const float ksig = sigmaonly ? 1.f : K;
  const float w1 = ksig * ys * yp, w2 = wpi * ys2 * yp2;
  const float norm = ksig + wpi;
  y = (w1 + w2) / norm;
  yd = (w1 * (1.f + xp * lp) * (1.f + xs1 * ls) + w2 * (1.f + xp2 * lp2) * (1.f + xs2 * ls2)) / norm;
  if (klicer.LastCycle != 0) return;

  // d(sqrt(y) Fc)/dp = h (dy/dp)/I0.
  const float h = 0.5f * c * I0 * I0 / (Fc * std::sqrt(y));
  const float grho = (w1 * ((t1 * d1 + 2.f * xs * lp * rho * t2) * yp * ls + 2.f * rho * lp * t2) +
                      w2 * cos2q * ((t1 * d1 + 2.f * cos2q * xs * lp2 * rho * t2) * yp2 * ls2 + 2.f * rho * lp2 * t2)) /
                     norm;
  const float gg = (w1 * yp * ls + w2 * cos2q * yp2 * ls2) / norm;
  const float drho = h * grho;
  const float dg = h * t1 * d2 * gg;
  auto& DA = w.derivs->DA;
  const int base = KeyExtFirst + 12 * (b - 1) - 1;  // place k of the block at base + k
  DA[base + 1] = drho;
  if (iext != 2) {
    DA[base + 7] = dg;
    return;
  }
  // The tensor behind the parameter: p = (10^6 e.Z.e)^(-1/2).
  const float f = -0.5e6f * aniso * aniso * aniso * (mosaic ? dg : drho);
  float* Z = &DA[base + tensorfirst];
  Z[0] = f * e[0] * e[0];
  Z[1] = f * e[1] * e[1];
  Z[2] = f * e[2] * e[2];
  Z[3] = 2.f * f * e[0] * e[1];
  Z[4] = 2.f * f * e[0] * e[2];
  Z[5] = 2.f * f * e[1] * e[2];
  // Mixed extinction keeps g from place 7 of the block.
  if (mixed) DA[base + 7] = dg;
}

}  // namespace vorn
