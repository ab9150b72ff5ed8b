#include "refine/powder/prfl.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "crystal/maths/gauleg.h"
#include "crystal/maths/slater.h"
#include "files/reflfiles/pwdc.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/konst.h"
#include "platform/maths/numerics.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"

namespace vorn {

namespace {

constexpr float GaussNorm = 0.9394373f;  // 2 sqrt(ln 2 / pi)
constexpr float SqrtTwoLn2 = 1.17741f;   // dGammaG/dsigmaG^2 = 1.17741/sigmaG

// Hermite polynomials of the physicists, H(2k-1)(z)/z and H(2k)(z) as polynomials in z^2,
// highest power first (Berar & Baldinozzi, J. Appl. Cryst. 26 (1993) 128).
constexpr float HermOdd[6][6] = {{2},
                                 {8, -12},
                                 {32, -160, 120},
                                 {128, -1344, 3360, -1680},
                                 {512, -9216, 48384, -80640, 30240},
                                 {2048, -56320, 506880, -1774080, 2217600, -665280}};
constexpr float HermEven[6][7] = {{4, -2},
                                  {16, -48, 12},
                                  {64, -480, 720, -120},
                                  {256, -3584, 13440, -13440, 1680},
                                  {1024, -23040, 161280, -403200, 302400, -30240},
                                  {4096, -135168, 1520640, -7096320, 13305600, -7983360, 665280}};

// Gauss-Legendre node sets of the axial-divergence integral, made once per run: the positive
// half of the rule of twice the count on -1..1, one set after another.
constexpr int NNodeSets = 14;
constexpr int NodeCount[NNodeSets] = {3, 5, 10, 20, 30, 40, 50, 75, 100, 150, 200, 300, 400, 500};
constexpr int NodeStart[NNodeSets] = {0, 3, 8, 18, 38, 68, 108, 158, 233, 333, 483, 683, 983, 1383};
float nodeU[1883], nodeW[1883];
std::once_flag nodeSetMade[NNodeSets];  // once per set and run, also when passes run threads

void makenodeset(int set) {
  const int n = NodeCount[set];
  float x[1000], w[1000];
  gauleg(-1.f, 1.f, x, w, 2 * n);
  for (int i = 0; i < n; ++i) {
    nodeU[NodeStart[set] + i] = x[n + i];
    nodeW[NodeStart[set] + i] = w[n + i];
  }
}

// Finger, Cox & Jephcoat, J. Appl. Cryst. 27 (1994) 892: the symmetric profile convolved with
// the axial-divergence weight over 2phi from the minimum angle to 2theta.
float axialdivergence(PwdrPeak& pk, const PrflPhase& phase, float x, bool deriv) {
  const int ph = phase.phase;
  const float sl = pwdc.AsymPar(1, ph), hl = pwdc.AsymPar(2, ph);
  const float p = sl + hl, m = sl - hl;
  const float th2 = pk.Th2, c2 = pk.Cos2Th, c2q = pk.Cos2ThQ;
  const float ac2 = std::fabs(c2);

  bool inflection = true;
  float phii = th2;
  if (sl != 0.f && hl != 0.f) {
    const float arg = c2 * std::sqrt(1.f + m * m);
    if (std::fabs(arg) > 1.f)
      inflection = false;
    else
      phii = std::acos(arg);
  }
  const float cm = c2 * std::sqrt(1.f + p * p);
  float phim, dphimdp = 0.f;
  if (std::fabs(cm) <= 1.f) {
    phim = std::acos(cm);
    const float root = (1.f + p * p) * (1.f - c2q * (1.f + p * p));
    if (root > 0.f) dphimdp = -c2 * p / std::sqrt(root);
  } else {
    phim = cm <= 0.f ? kPiF : 0.f;
  }

  // Node count from the extent of the weight in hundredths of a degree.
  const float deg = 180.f / kPiF;
  const float extent = 100.f * std::fabs(th2 - phim) * deg;
  const float kf = pk.Gamma <= 0.f ? 4.f * extent
                                   : std::max(0.2f * extent / (100.f * pk.Gamma * deg), 4.f * extent);
  const int K = static_cast<int>(std::min(kf, 1.0e6f));
  int set = NNodeSets - 1;
  for (int i = 0; i < NNodeSets; ++i)
    if (NodeCount[i] > K) {
      set = i;
      break;
    }
  std::call_once(nodeSetMade[set], makenodeset, set);

  const float small = std::min(sl, hl);
  const bool hlSmaller = hl <= sl;
  const float reachi = std::fabs(phii - phim);
  double sw = 0, sf = 0, sdx = 0, sds2 = 0, sdgl = 0;
  double sa[2] = {0, 0}, saf[2] = {0, 0}, sphi = 0;
  for (int i = 0; i < NodeCount[set]; ++i) {
    // The weight grows as 1/sqrt(2theta - 2phi) towards 2theta; 2phi = 2theta - (2theta -
    // 2phi_min)(1 - u)^2 takes the root out of the integrand, whose Jacobian adds (1 - u).
    const float r = 1.f - nodeU[NodeStart[set] + i];
    const float w = nodeW[NodeStart[set] + i] * r;
    const float back = (th2 - phim) * r * r;
    const float phi = th2 - back;
    float cphi = std::cos(phi);
    if (std::fabs(cphi) < 1e-15f) cphi = 1e-15f;
    // cos^2 phi - cos^2 2theta without the cancellation near 2theta.
    const float excess = std::sin(back) * std::sin(th2 + phi);
    const float h = excess > 0.f ? ac2 / std::sqrt(excess) : 0.f;
    const bool inside = inflection && std::fabs(phi - phim) <= reachi;
    const float W = (inside ? p * h - 1.f : 2.f * small * h) / cphi;
    float f = 0.f, dfdx = 0.f, dfds2 = 0.f, dfdgl = 0.f;
    pvoigt(pk, phase, x + back, f, dfdx, dfds2, dfdgl);
    const double ww = double(w) * W;
    sw += ww;
    sf += ww * f;
    if (!deriv) continue;
    sdx += ww * dfdx;
    sds2 += ww * dfds2;
    sdgl += ww * dfdgl;
    // Weight derivatives with respect to S/L and H/L: the nodes move with the minimum angle.
    const float dphi = h > 0.f ? dphimdp * r * r : 0.f;
    const float dh = h > 0.f ? dphi * std::sin(phi) * ac2 * cphi / (excess * std::sqrt(excess)) : 0.f;
    const float tphi = std::tan(phi);
    float a[2];
    if (inside) {
      a[0] = a[1] = (p * dh + dphi * tphi * p * h + h - dphi * tphi) / cphi;
    } else {
      const float larger = (dh + dphi * tphi * h) * 2.f * small / cphi;
      const float smaller = larger + 2.f * h / cphi;
      a[0] = hlSmaller ? larger : smaller;
      a[1] = hlSmaller ? smaller : larger;
    }
    for (int j = 0; j < 2; ++j) {
      sa[j] += double(w) * a[j];
      saf[j] += double(w) * a[j] * f;
    }
    sphi += ww * dphi * dfdx;
  }

  if (sw == 0.0) {
    float f = 0.f, dfdx = 0.f, dfds2 = 0.f, dfdgl = 0.f;
    pvoigt(pk, phase, x, f, dfdx, dfds2, dfdgl);
    if (deriv) {
      pk.DPDx = dfdx;
      pk.DPDSigma2 = dfds2;
      pk.DPDGammaL = dfdgl;
      pk.AsymFactor(1) = pk.AsymFactor(2) = 0.f;
    }
    return f;
  }
  if (deriv) {
    pk.DPDx = float(sdx / sw);
    pk.DPDSigma2 = float(sds2 / sw);
    pk.DPDGammaL = float(sdgl / sw);
    for (int j = 0; j < 2; ++j) pk.AsymFactor(j + 1) = float((sw * (saf[j] - sphi) - sf * sa[j]) / (sw * sw));
  }
  return float(sf / sw);
}

}  // namespace

PrflPhase prflphase() {
  PrflPhase ph;
  ph.phase = metrics.KPhase;
  ph.proffun = pwdc.ProfFun;
  ph.asymm = pwdc.Asymm;
  ph.nasympar = pwdc.NAsymPar;
  ph.deriv = klicer.WithDeriv != 0;
  return ph;
}

void pvoigt(const PwdrPeak& pk, const PrflPhase& ph, float x, float& f, float& dfdx, float& dfds2, float& dfdgl) {
  const int shape = ph.proffun;
  const float gamma = pk.Gamma, s2 = pk.Sigma2, eta = pk.Eta;
  const bool deriv = ph.deriv;
  const bool lorentz = shape == 2 || shape == 3;
  const bool gauss = shape == 1 || shape == 3;
  if (gamma <= 0.f) {
    // A peak of no width has no profile.
    f = 0.f;
    if (deriv) dfdx = dfds2 = dfdgl = 0.f;
    return;
  }
  float L = 0.f, dLx = 0.f, etaGp = 0.f;
  if (lorentz) {
    const float D = x * x + 0.25f * gamma * gamma;
    L = gamma / (2.f * kPiF * D);
    if (deriv) {
      dLx = -2.f * x * L / D;
      etaGp = eta * (L / gamma - kPiF * L * L);
    }
  }
  float G = 0.f, a = 0.f;
  if (gauss && s2 != 0.f) {
    a = -x * x / (2.f * s2);
    int ierr = 0;
    G = GaussNorm * expvorn(a, ierr) / gamma;
  }
  f = (1.f - eta) * G + eta * L;
  if (!deriv) return;
  float dGG = 0.f, dGx = 0.f;
  if (gauss) {
    dGG = -(a + 0.5f) * G * 2.f * (1.f - eta) / gamma;
    dGx = s2 != 0.f ? -x * G * (1.f - eta) / s2 : 0.f;
  }
  dfdx = dGx + (lorentz ? eta * dLx : 0.f);
  dfds2 = gauss && pk.SigmaG != 0.f
              ? (pk.DGammaDGG * (etaGp + dGG) + pk.DEtaDGG * (L - G)) * SqrtTwoLn2 / pk.SigmaG
              : 0.f;
  dfdgl = lorentz ? pk.DGammaDGL * (etaGp + dGG) + pk.DEtaDGL * (L - G) : 0.f;
}

void pvoigt(float x, float& f, float& dfdx, float& dfds2, float& dfdgl) {
  pvoigt(pwdr, prflphase(), x, f, dfdx, dfds2, dfdgl);
}

float prfl(PwdrPeak& pk, const PrflPhase& phase, float dx) {
  const bool deriv = phase.deriv;
  pk.DPDSigma2 = pk.DPDGammaL = pk.DPDx = pk.DPDDelta = 0.f;
  const float x = dx + pk.Shift;
  const int asymm = phase.asymm;
  if (asymm == 3) return axialdivergence(pk, phase, x, deriv);

  float P = 0.f;
  float f = 0.f, dfdx = 0.f, dfds2 = 0.f, dfdgl = 0.f;
  if (asymm == 2) {
    // Berar-Baldinozzi: f times A(z) = 1 + sum g(i)(z) a(i), z = x/Gamma.
    pvoigt(pk, phase, x, f, dfdx, dfds2, dfdgl);
    const int ph = phase.phase;
    const float gamma = pk.Gamma;
    const float z = gamma > 0.f ? x / gamma : 0.f;
    const float z2 = z * z;
    int ierr = 0;
    const float ez = expvorn(-z2, ierr);
    float A = 1.f, dAdz = 0.f, hk = 0.f, dhk = 0.f;
    const int npar = std::min(phase.nasympar, NPwdAsymFactor);
    for (int i = 1; i <= npar; ++i) {
      float scale = i >= 5 ? std::pow(0.1f, float((i - 3) / 2)) : 1.f;
      if (i % 2 == 1) {
        const int kk = (i + 1) / 2;
        // -H(2k-1)(z) e^(-z^2), and its z derivative H(2k)(z) e^(-z^2).
        hk = -z * ez * polbyhorn(z2, HermOdd[kk - 1], kk);
        dhk = ez * polbyhorn(z2, HermEven[kk - 1], kk + 1);
      }
      const float trig = i % 2 == 1 ? pk.CotTh : pk.Cot2Th;
      const float g = hk * trig * scale;
      pk.AsymFactor(i) = g;
      A += g * pwdc.AsymPar(i, ph);
      dAdz += dhk * trig * scale * pwdc.AsymPar(i, ph);
    }
    pk.AsymNorm = A;
    if (deriv) {
      // A moves with the argument and with the width through z.
      const float dAdx = gamma > 0.f ? dAdz / gamma : 0.f;
      const float dAdGamma = gamma > 0.f ? -dAdz * z / gamma : 0.f;
      pk.DPDx = A * dfdx + f * dAdx;
      pk.DPDSigma2 = A * dfds2 + (pk.SigmaG != 0.f ? f * dAdGamma * pk.DGammaDGG * SqrtTwoLn2 / pk.SigmaG
                                                   : 0.f);
      pk.DPDGammaL = A * dfdgl + f * dAdGamma * pk.DGammaDGL;
      for (int i = 1; i <= npar; ++i) pk.AsymFactor(i) *= f;
    }
    return f * A;
  }

  // Simpson's rule over the offsets delta t, t = (i - 1)^2/(2n)^2; no asymmetry is one point.
  const int npts = std::max(1, pk.NSimpson);
  for (int i = 1; i <= npts; ++i) {
    const float w = i == 1 || i == npts ? 1.f : i % 2 == 0 ? 4.f : 2.f;
    const float t = float(i - 1) * float(i - 1) / pk.Simpson2n2;
    pvoigt(pk, phase, x + pk.Delta * t, f, dfdx, dfds2, dfdgl);
    P += w * f;
    if (deriv) {
      pk.DPDxTerm = dfdx;
      pk.DPDSigma2 += w * dfds2;
      pk.DPDGammaL += w * dfdgl;
      pk.DPDx += w * dfdx;
      pk.DPDDelta += w * dfdx * t;
    }
  }
  const float norm = pk.AsymNorm;
  if (deriv) {
    pk.DPDSigma2 *= norm;
    pk.DPDGammaL *= norm;
    pk.DPDx *= norm;
    pk.DPDDelta *= norm;
  }
  return P * norm;
}

float prfl(float dx) { return prfl(pwdr, prflphase(), dx); }

}  // namespace vorn
