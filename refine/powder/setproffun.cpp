#include "refine/powder/setproffun.h"

#include <algorithm>
#include <cmath>

#include "files/reflfiles/pwdc.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "refine/powder/pwdcorrections.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// The 15 products h(i)h(j)h(k)h(l), i <= j <= k <= l, in lexicographic order, with the number
// of distinct orderings of each index set.
constexpr int StrainIndex[15][4] = {{1, 1, 1, 1}, {1, 1, 1, 2}, {1, 1, 1, 3}, {1, 1, 2, 2}, {1, 1, 2, 3},
                                    {1, 1, 3, 3}, {1, 2, 2, 2}, {1, 2, 2, 3}, {1, 2, 3, 3}, {1, 3, 3, 3},
                                    {2, 2, 2, 2}, {2, 2, 2, 3}, {2, 2, 3, 3}, {2, 3, 3, 3}, {3, 3, 3, 3}};
constexpr float StrainMultiplicity[15] = {1, 4, 4, 6, 12, 6, 4, 12, 12, 4, 1, 4, 6, 4, 1};

// Thompson, Cox & Hastings, J. Appl. Cryst. 20 (1987) 79: the pseudo-Voigt width
// Gamma^5 = sum c(i) GammaG^(5-i) GammaL^i and the Lorentzian fraction eta(q), q = GammaL/Gamma.
constexpr double Tch[6] = {1.0, 2.69269, 2.42843, 4.47163, 0.07842, 1.0};
constexpr double EtaCoef[3] = {1.36603, -0.47719, 0.11116};

constexpr float GammaPerSigma = 2.35482f;   // 2 sqrt(2 ln 2)
constexpr float EightLn2 = 5.545177f;

// What the steps of one peak share: the angles of the reflection, the profile's kind and the
// strain terms.
struct Peak {
  float k = PwdUnit;
  int ph = 1, off = 0, comp = 0, slot = 0, shape = 1;
  bool slots = false, tensor = false;
  float cth = 0.f, tth = 0.f, tth2 = 0.f, sin2th = 0.f, cot2th = 0.f;
  float c = 0.f;  // cosine to the direction of the anisotropic broadening
  // Tensor strain: S = sum St(n) t(n), t(n) = d^4 h(i)h(j)h(k)h(l) mu(n).
  float t[15] = {};
  float S = 0.f, sqrtS = 0.f, signS = 1.f;
  float zeta = 0.f;
  float signL = 1.f, signG = 1.f;
  float& pos(int n) const { return pwdr.DerPos(n, comp, slot); }
  float& lor(int n) const { return pwdr.DerLorentz(n, comp, slot); }
};

void tensorstrain(Peak& pk, const float* h) {
  const float d4 = (0.25f / refl.sinthlq) * (0.25f / refl.sinthlq);
  for (int n = 0; n < 15; ++n) {
    const int* q = StrainIndex[n];
    pk.t[n] = d4 * h[q[0] - 1] * h[q[1] - 1] * h[q[2] - 1] * h[q[3] - 1] * StrainMultiplicity[n];
    pk.S += pk.t[n] * pwdc.StrainPar(n + 1, pk.ph);
    if (pk.slots) pk.lor(pwdc.IStrainPwd + pk.off + n) = pk.t[n];
  }
  if (pk.S < 0.f) {
    pk.S = -pk.S;
    pk.signS = -1.f;
  }
  pk.sqrtS = std::sqrt(pk.S);
}

// The Lorentzian width of the peak and its Gaussian variance, by the kind of the profile.
void widths(Peak& pk, float& gammaL, float& gammaG) {
  const int ph = pk.ph, shape = pk.shape;
  const float tth = pk.tth, cth = pk.cth, c = pk.c, k = pk.k;
  const float zeta = pk.zeta;
  // Lorentzian width.
  float L = 0.f;
  if (shape == 2 || shape == 3) {
    L = pwdc.LorentzPar(3, ph) * tth + (pwdc.LorentzPar(1, ph) + pwdc.LorentzPar(2, ph) * c) / cth;
    if (pk.tensor)
      L += tth * pk.sqrtS * zeta;
    else
      L += tth * c * pwdc.LorentzPar(4, ph);
    if (L < 0.f) {
      L = -L;
      pk.signL = -1.f;
    }
  }
  gammaL = k * L;
  pwdr.GammaL = gammaL;
  // Gaussian variance.
  float G = 0.f;
  if (shape == 1 || shape == 3) {
    const float Q = pk.tensor ? pk.tth2 * pk.S * (1.f - zeta) * (1.f - zeta) : pwdc.GaussPar(4, ph) / (cth * cth);
    G = pwdc.GaussPar(1, ph) * pk.tth2 + pwdc.GaussPar(2, ph) * tth + pwdc.GaussPar(3, ph) + Q;
    if (G < 0.f) {
      G = -G;
      pk.signG = -1.f;
    }
  }
  pwdr.SigmaG = std::sqrt(k * k * G);
  gammaG = GammaPerSigma * pwdr.SigmaG;
}

// Asymmetry: the Simpson steps across the shift Delta, or the cotangents of the other kind.
void asymmetry(const Peak& pk, float gammaL, float gammaG) {
  pwdr.NSimpson = 1;
  pwdr.AsymNorm = 1.f;
  pwdr.Simpson2n2 = 1.f;
  pwdr.Delta = 0.f;
  if (pwdc.Asymm == 1) {
    pwdr.Delta = pk.k * pk.cot2th * pwdc.AsymPar(1, pk.ph);
    const float width = gammaL + gammaG;
    // A peak of no width takes the fewest points; the clamp keeps the count an int.
    const float r = width > 0.f ? std::min(2.5f * std::fabs(pwdr.Delta / width), 1.0e6f) : 0.f;
    const int n = std::max(1, static_cast<int>(r));
    pwdr.NSimpson = 2 * n + 1;
    pwdr.AsymNorm = 1.f / (6.f * n);
    pwdr.Simpson2n2 = float(2 * n) * float(2 * n);
  } else if (pwdc.Asymm == 2) {
    pwdr.CotTh = 1.f / pk.tth;
    pwdr.Cot2Th = pk.cot2th;
  }
}

// Mixing of the two widths into the profile's width Gamma and Lorentzian fraction eta, with
// their derivatives by the Gaussian and Lorentzian widths.
void mixwidths(const Peak& pk, float gammaL, float gammaG) {
  const float signG = pk.signG, signL = pk.signL;
  if (pk.shape == 1) {
    pwdr.Eta = 0.f;
    pwdr.Gamma = gammaG;
    pwdr.Sigma2 = pwdr.Gamma * pwdr.Gamma / EightLn2;
    pwdr.DGammaDGG = signG;
    pwdr.DGammaDGL = pwdr.DEtaDGG = pwdr.DEtaDGL = 0.f;
  } else if (pk.shape == 2 || gammaG <= 0.f) {
    pwdr.Eta = 1.f;
    pwdr.Gamma = gammaL;
    pwdr.Sigma2 = 0.f;
    pwdr.DGammaDGL = signL;
    pwdr.DGammaDGG = pwdr.DEtaDGG = pwdr.DEtaDGL = 0.f;
  } else {
    const double gg = gammaG, gl = gammaL;
    double g5 = 0.0, d5g = 0.0, d5l = 0.0;
    for (int i = 0; i <= 5; ++i) {
      g5 += Tch[i] * std::pow(gg, 5 - i) * std::pow(gl, i);
      if (i < 5) d5g += Tch[i] * (5 - i) * std::pow(gg, 4 - i) * std::pow(gl, i);
      if (i > 0) d5l += Tch[i] * i * std::pow(gg, 5 - i) * std::pow(gl, i - 1);
    }
    const double gamma = std::pow(g5, 0.2);
    const double q = gl / gamma;
    const double eta = EtaCoef[0] * q + EtaCoef[1] * q * q + EtaCoef[2] * q * q * q;
    const double dGammaG = 0.2 * gamma * signG * d5g / g5;
    const double dGammaL = 0.2 * gamma * signL * d5l / g5;
    // The Lorentzian width enters q directly as well, with its own sign.
    const double dqG = -q * dGammaG / gamma;
    const double dqL = (signL - q * dGammaL) / gamma;
    const double detadq = EtaCoef[0] + 2.0 * EtaCoef[1] * q + 3.0 * EtaCoef[2] * q * q;
    pwdr.Gamma = float(gamma);
    pwdr.Sigma2 = float(gamma * gamma / EightLn2);
    pwdr.Eta = float(eta);
    pwdr.DGammaDGG = float(dGammaG);
    pwdr.DGammaDGL = float(dGammaL);
    pwdr.DEtaDGG = float(detadq * dqG);
    pwdr.DEtaDGL = float(detadq * dqL);
  }
}

// Profile range around the peak centre 2theta - s.
void profilerange() {
  const float centre = pwdr.Th2 - pwdr.Shift;
  const float reach = pwdc.Cutoff * pwdr.Gamma;
  if (pwdr.Delta >= 0.f) {
    pwdr.RangeLow = centre - pwdr.Delta - reach;
    pwdr.RangeHigh = centre + reach;
  } else {
    pwdr.RangeLow = centre - reach;
    pwdr.RangeHigh = centre - pwdr.Delta + reach;
  }
}

// The derivatives of the position and the widths by the shift, Gaussian, Lorentzian, strain
// and asymmetry parameters.
void profilederivatives(const Peak& pk) {
  const float k = pk.k, cth = pk.cth, tth = pk.tth, tth2 = pk.tth2, c = pk.c;
  const float S = pk.S, sqrtS = pk.sqrtS, zeta = pk.zeta;
  const int off = pk.off;
  const bool tensor = pk.tensor;
  pk.pos(pwdc.IShiftPwd) = k;
  pk.pos(pwdc.IShiftPwd + 1) = k * cth;
  pk.pos(pwdc.IShiftPwd + 2) = k * pk.sin2th;
  const int ig = pwdc.IGaussPwd + off;
  const float k2 = k * k;
  pk.pos(ig) = k2 * tth2;
  pk.pos(ig + 1) = k2 * tth;
  pk.pos(ig + 2) = k2;
  // With the tensor model P gives way to the strain term.
  pk.pos(ig + 3) = tensor ? 0.f : k2 / (cth * cth);
  const int il = pwdc.ILorentzPwd + off;
  pk.pos(il) = k / cth;
  pk.pos(il + 1) = c * k / cth;
  pk.pos(il + 2) = k * tth;
  pk.pos(il + 3) = tensor ? 0.f : c * k * tth;
  if (tensor) {
    // Dzeta mixes the strain term only in the pseudo-Voigt.
    pk.pos(il + 4) = pk.shape == 3 ? -tth2 * S * k2 * 2.f * (1.f - zeta) : 0.f;
    pk.lor(il + 4) = pk.shape == 3 ? k * tth * sqrtS : 0.f;
    const float gfac = (1.f - zeta) * (1.f - zeta) * tth2 * k2 * pk.signS;
    const float lfac = S > 0.f ? zeta * tth * k * (0.5f / sqrtS) * pk.signS : 0.f;
    for (int n = 0; n < 15; ++n) {
      pk.pos(pwdc.IStrainPwd + off + n) = gfac * pk.t[n];
      pk.lor(pwdc.IStrainPwd + off + n) = lfac * pk.t[n];
    }
  }
  pk.pos(pwdc.IAsymPwd + off) = k * pk.cot2th;
}

// Cell parameters: x = dx + s moves against 2theta, and d(2theta) = tan(theta) dQ / Q for
// Q = (sin(theta)/lambda)^2 = h.G*h/4. With v = G*h, dQ/dp = -v.(dG/dp).v/4 (dG* = -G* dG G*).
void cellderivatives(const Peak& pk, const float* h, const int* m) {
  const int ph = pk.ph, off = pk.off;
  const float tth = pk.tth;
  const double Q = refl.sinthlq;
  double v[3];
  for (int i = 1; i <= 3; ++i) {
    v[i - 1] = 0.0;
    for (int j = 1; j <= 3; ++j) v[i - 1] += double(metrics.MetricRec(i, j, 1, ph)) * h[j - 1];
  }
  const float* cell = &metrics.CellDir(1, 1, ph);
  const double a = cell[0], b = cell[1], cc = cell[2];
  const double ca = std::cos(cell[3] * kToRad), cb = std::cos(cell[4] * kToRad), cg = std::cos(cell[5] * kToRad);
  const double sa = std::sin(cell[3] * kToRad), sb = std::sin(cell[4] * kToRad), sg = std::sin(cell[5] * kToRad);
  const double vgv[6] = {2.0 * (a * v[0] * v[0] + b * cg * v[0] * v[1] + cc * cb * v[0] * v[2]),
                         2.0 * (b * v[1] * v[1] + a * cg * v[0] * v[1] + cc * ca * v[1] * v[2]),
                         2.0 * (cc * v[2] * v[2] + a * cb * v[0] * v[2] + b * ca * v[1] * v[2]),
                         -2.0 * b * cc * sa * v[1] * v[2] * kToRad,
                         -2.0 * a * cc * sb * v[0] * v[2] * kToRad,
                         -2.0 * a * b * sg * v[0] * v[1] * kToRad};
  const double factor = tth / (4.0 * Q);
  for (int i = 0; i < 6; ++i) pk.pos(pwdc.ICellPwd + off + i) = float(factor * vgv[i]);
  // Modulation vectors: h = ih + sum m(j) q(j), dQ/dq(k, j) = v(k) m(j) / 2.
  for (int j = 1; j <= modul.NDimI; ++j)
    for (int kk = 1; kk <= 3; ++kk)
      pk.pos(pwdc.IQuPwd + off + 3 * (j - 1) + kk - 1) = float(-tth * v[kk - 1] * m[j - 1] / (2.0 * Q));
}

// The peak's profile values filed in its slot.
void fileslot(int comp, int slot) {
  pwdr.Th2Slot(comp, slot) = pwdr.Th2;
  pwdr.ShiftSlot(comp, slot) = pwdr.Shift;
  pwdr.SigmaGSlot(comp, slot) = pwdr.SigmaG;
  pwdr.GammaSlot(comp, slot) = pwdr.Gamma;
  pwdr.Sigma2Slot(comp, slot) = pwdr.Sigma2;
  pwdr.EtaSlot(comp, slot) = pwdr.Eta;
  pwdr.DGammaDGGSlot(comp, slot) = pwdr.DGammaDGG;
  pwdr.DGammaDGLSlot(comp, slot) = pwdr.DGammaDGL;
  pwdr.DEtaDGGSlot(comp, slot) = pwdr.DEtaDGG;
  pwdr.DEtaDGLSlot(comp, slot) = pwdr.DEtaDGL;
  pwdr.RangeSlot(1, comp, slot) = pwdr.RangeLow;
  pwdr.RangeSlot(2, comp, slot) = pwdr.RangeHigh;
  // Every kind files its asymmetry values, so that a slot never keeps those of an earlier peak.
  pwdr.NSimpsonSlot(comp, slot) = pwdr.NSimpson;
  pwdr.DeltaSlot(comp, slot) = pwdr.Delta;
  if (pwdc.Asymm == 2) {
    pwdr.Asym1Slot(comp, slot) = pwdr.Cot2Th;
    pwdr.Asym2Slot(comp, slot) = pwdr.CotTh;
  } else if (pwdc.Asymm == 3) {
    pwdr.Asym1Slot(comp, slot) = pwdr.Cos2Th;
    pwdr.Asym2Slot(comp, slot) = pwdr.Cos2ThQ;
  } else {
    pwdr.Asym1Slot(comp, slot) = pwdr.AsymNorm;
    pwdr.Asym2Slot(comp, slot) = pwdr.Simpson2n2;
  }
}

}  // namespace

void setproffun(const float* h, const int* m, float theta) {
  Peak pk;
  const float k = pk.k;
  pk.ph = metrics.KPhase;
  pk.off = 100 * (pk.ph - 1);
  pk.comp = pwdr.Component;
  pk.slot = pwdr.Slot;
  pk.slots = pk.comp != 0;
  const bool deriv = pk.slots && klicer.WithDeriv != 0;
  pk.shape = pwdc.ProfFun;
  pk.tensor = pwdc.Strain == 2;

  pwdr.Th2 = 2.f * theta;
  pk.cth = std::cos(theta);
  pk.tth = std::tan(theta);
  pk.tth2 = pk.tth * pk.tth;
  pk.sin2th = std::sin(pwdr.Th2);
  const float cos2th = std::cos(pwdr.Th2);
  pwdr.Cos2Th = cos2th;
  pwdr.Cos2ThQ = cos2th * cos2th;
  // cot 2theta vanishes at 45 degrees; tan 2theta would blow up there.
  pk.cot2th = std::fabs(theta - 0.25f * kPiF) < 0.001f ? 0.f : 1.f / std::tan(pwdr.Th2);

  pwdr.Shift = k * (pwdc.ShiftPar(1) + pwdc.ShiftPar(2) * pk.cth + pwdc.ShiftPar(3) * pk.sin2th);
  pk.c = std::fabs(coshkl(h, &pwdc.DirBroad(1, pk.ph)));
  pwdr.CosBroad = pk.c;

  if (pk.tensor) tensorstrain(pk, h);
  pk.zeta = pk.shape == 1 ? 0.f : pk.shape == 2 ? 1.f : pwdc.LorentzPar(5, pk.ph);
  float gammaL = 0.f, gammaG = 0.f;
  widths(pk, gammaL, gammaG);
  asymmetry(pk, gammaL, gammaG);
  mixwidths(pk, gammaL, gammaG);
  profilerange();
  if (deriv) {
    profilederivatives(pk);
    cellderivatives(pk, h, m);
  }
  if (pk.slots) fileslot(pk.comp, pk.slot);
}

}  // namespace vorn
