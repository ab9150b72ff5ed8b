// Structure factor of one reflection with its analytic derivatives: the atom and operator
// loops, the anomalous dispersion, the scale and the twin sums.
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atomy.h"
#include "crystal/cm4.h"
#include "crystal/commen.h"
#include "crystal/comp.h"
#include "crystal/scal.h"
#include "crystal/slater.h"
#include "crystal/symms.h"
#include "crystal/twin.h"
#include "files/keywordtables.h"
#include "platform/baskeys.h"
#include "platform/messages.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"
#include "platform/units.h"
#include "refine/calcm2.h"
#include "refine/refine.h"
#include "refine/sfcalc.h"

namespace vorn {

namespace {

constexpr int KeyExtFirst = 501;  // twelve extinction parameters per data block
constexpr int KeyFPrime = 6500;   // f' of type t at 6500 + 40 (b - 1) + t, f'' 20 later

// Places of ADP and anharmonic terms up to each order (orders 1 and 2 both reserve ten).
int adpplaces(int order) {
  // Cumulative, so neighbouring entries give the terms of one rank: 20 - 10 = 10 for rank 3, 35 -
  // 20 = 15 for rank 4, then 21 and 28.
  static const int n[7] = {10, 10, 10, 20, 35, 56, 84};
  return n[order < 0 ? 0 : (order > 6 ? 6 : order)];
}

int ndatblocks() { return atomy.NRad > 1 ? atomy.NRad : 1; }

std::string usedname(int i) {
  std::string s = cm4.Atom(i);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Only reports and sets ErrFlag; the caller has to return by itself.
void numericfailure(const std::string& text) {
  fechybne(-1.f, -1.f, "numerical problem in CALC", text, 0, 2);
  units.ErrFlag = 1;
}

// Parameter vector of atom i in its own order (place 1 = "ai").
void gatherparams(int i, int order, float* par) {
  par[1] = cm4.Ai(i);
  for (int k = 1; k <= 3; ++k) par[1 + k] = cm4.AtX(k, i);
  // An isotropic atom uses place 5 alone, but 6..10 are still reserved and zeroed so that later
  // places do not move.
  if (order <= 1) {
    par[5] = cm4.Beta(1, i);
    for (int k = 6; k <= 10; ++k) par[k] = 0.f;
  } else {
    for (int k = 1; k <= 6; ++k) par[4 + k] = cm4.Beta(k, i);
  }
  int p = 11;
  if (order >= 3) for (int k = 1; k <= 10; ++k) par[p++] = cm4.C3(k, i);
  if (order >= 4) for (int k = 1; k <= 15; ++k) par[p++] = cm4.D4(k, i);
  if (order >= 5) for (int k = 1; k <= 21; ++k) par[p++] = cm4.E5(k, i);
  if (order >= 6) for (int k = 1; k <= 28; ++k) par[p++] = cm4.F6(k, i);
  // p now stands one past the last ADP term, for order 4 at 36, which is the place nbasic counts
  // for this parameter.
  if (cm4.AdpExtra(i) == 1) par[p] = cm4.AtRfree(i);
}

}  // namespace

// Works in two stages. The atom loop sums A and B over the operators and leaves the derivatives of
// A in DA and of B in DB; after the totals are known, the end of the routine combines them into
// derivatives of the calculated value, in DA. For a twin it is called once per domain, with
// refl.itw running from 1 to NTwin, and the last call delivers the combined value and derivatives.
// A numerical failure returns early with ErrFlag set.
void calc(int& ipass) {
  const int kp = metrics.KPhase;
  const bool deriv = klicer.LastCycle == 0;
  const bool fsquare = cmdref.IntValue(5) == 1;
  const bool implied = symm.ICentro == 1;
  const int d = refl.itw;
  const int b = refl.kdatb;
  const float s = refl.sinthl, sq = refl.sinthlq;
  auto& DA = derivs.DA;
  auto& DB = derivs.DB;
  auto& DT = derivs.DT;
  const bool anom = atomy.RefOfAnom != 0;

  // These places are added to atom by atom, so they must start from zero for each call.
  if (deriv && anom) {
    const int nb = ndatblocks();
    for (int k = KeyExtFirst; k <= KeyExtFirst - 1 + 12 * nb; ++k) DA[k] = 0.f;
    for (int k = KeyFPrime + 1; k <= KeyFPrime + 40 * nb; ++k) DA[k] = DB[k] = 0.f;
  }
  double A = 0., B = 0., A0 = 0., B0 = 0., SumAr = 0., SumBr = 0.;
  refl.mpsum.fill(0.f);

  // Places count from 1, so element 0 is unused. The buffers only grow and keep old contents,
  // which is why dA and dB are zeroed for each atom.
  static std::vector<float> dA, dB, par;
  const int nat = cm4.NAtCalc > 0 ? cm4.NAtCalc : cm4.NAtAll;
  if (!refl.absent) {
    for (int i = 1; i <= nat; ++i) {
      const int first = cm4.AtParFirst(i);
      const int npar = cm4.AtParCount(i);
      int isw = cm4.AtPart(i) > 0 ? cm4.AtPart(i) : 1;
      // A zero ai must not go further, as the derivatives are divided by it below. The places are
      // cleared because the final loop can still visit an atom of another phase.
      if (cm4.Ai(i) == 0.f || cm4.AtPhase(i) != kp || ind.partflag(isw) == 0) {
        if (deriv)
          for (int k = first; k < first + npar; ++k) DA[k] = DB[k] = 0.f;
        AnomRatio(i) = 0.f;
        continue;
      }
      const int order = cm4.AdpType(i) < 1 ? 2 : cm4.AdpType(i);
      const int nadp = adpplaces(order);
      // The places whose derivatives this routine forms itself, up to the extra radius; further
      // ones belong to the modulation.
      const int nbasic = nadp + (cm4.AdpExtra(i) == 1 ? 1 : 0);
      const size_t nwork = static_cast<size_t>(std::max(nbasic, npar)) + 1;
      if (dA.size() < nwork) {
        dA.resize(nwork);
        dB.resize(nwork);
        par.resize(nwork);
      }
      calcc.NotModulated = true;
      calcc.AdpOrder = order;
      calcc.NBasic = nbasic;
      calcc.NParCopy = npar;
      calcc.Independent = cm4.AtMolFlag(i) == 0;
      const bool integrated = modul.NDim > 3 && cmdref.IntValue(19) != 0;
      if (integrated) {
        calcm2derivs(dA.data(), dB.data());
        int mode = 0;
        calcm2(i, isw, mode);
        // The phason place follows the copied ones.
        if (!calcc.NotModulated) calcc.NParCopy = npar - 1;
      }
      // An independent atom of an incommensurate structure takes the satellite part of its
      // phase from the integration over its internal coordinate.
      const bool ownphase = integrated && commen.ICommen <= 0 && calcc.Independent;
      gatherparams(i, order, par.data());
      const float v1 = metrics.CellVolume(1, 1), vi = metrics.CellVolume(isw, kp);
      const float volratio = vi > 0.f && v1 > 0.f ? v1 / vi : 1.f;

      const int t = cm4.AtType(i);
      const float f0 = atomy.FFCurrent(t);
      float fp = 0.f, fpp = 0.f;
      if (atomy.Radiation == 1) {
        fp = atomy.FFra(t, kp);
        fpp = atomy.FFia(t, kp);
      } else if (atomy.Radiation == 2) {
        fpp = atomy.FFCurrentImag(t);
      }
      const float f = f0 + fp;
      // The imaginary part enters only through this ratio: f0 = 10, fp = -2 and fpp = 4 give f =
      // 8, r = 0.5 and f0ratio = 1.25, and an atom's share of A then adds half of itself to the
      // total B.
      const float r = f != 0.f ? fpp / f : 0.f;
      const float f0ratio = f != 0.f ? f0 / f : 0.f;

      if (deriv) std::fill(dA.begin(), dA.begin() + nwork, 0.f), std::fill(dB.begin(), dB.begin() + nwork, 0.f);
      double sumA = 0., sumB = 0.;
      const int ncoef = order <= 2 ? 10 : adpplaces(order);
      for (int j = 1; j <= symm.NSymm; ++j) {
        // A negative entry leaves the operator out for this atom; the factor NSiteOp below makes
        // up for it. With an implied centre the list is read at every second entry.
        if (symms.SiteOpList(implied ? 2 * j - 1 : j, i) < 0) continue;
        const int sl = ind.slot(j, isw);
        float* c = calcc.Coef;
        const float* ct = ind.coefat(j, isw);
        for (int k = 5; k <= ncoef; ++k) c[k] = ct[k];
        for (int n = 0; n < 3; ++n) {
          calcc.ScatVec[n] = ind.hr[n][sl];
          calcc.MSat[n] = ind.msat[n][sl];
          c[2 + n] = ownphase ? ind.hi[n][sl] : calcc.ScatVec[n];
        }
        // Summed in double, as the phase may run over many turns before its cosine is taken.
        double phase = ind.tphase[j - 1];
        for (int k = 2; k <= 4; ++k) phase += static_cast<double>(par[k]) * c[k];
        calcc.Phase = static_cast<float>(phase);
        float T = 1.f;
        if (order >= 2) {
          float e = 0.f;
          for (int k = 5; k <= 10; ++k) e -= par[k] * c[k];
          int ierr;
          T = expvorn(e, ierr);
          // T above 1000 means an exponent above about 6.9: the ADP make the atom grow with angle
          // instead of fading.
          if (T > 1000.f) {
            numericfailure("the atom \"" + usedname(i) + "\" has inacceptable ADP harmonic parameters");
            return;
          }
        }
        calcc.THarm = T;
        float gre = 1.f, gim = 0.f;
        if (order >= 3) {
          // Gram-Charlier: rank n brings i^n.
          int k = 11;
          for (int n = 3; n <= order; ++n) {
            float sum = 0.f;
            for (int m = 0; m < adpplaces(n) - adpplaces(n - 1); ++m, ++k) sum += par[k] * c[k];
            // A rank 3 sum of 0.2 gives the factor 1 - 0.2i, the same sum of rank 4 gives 1.2.
            switch (n % 4) {
              case 0: gre += sum; break;
              case 1: gim += sum; break;
              case 2: gre -= sum; break;
              case 3: gim -= sum; break;
            }
          }
          calcc.AnhRe = gre;
          calcc.AnhIm = gim;
        }
        double aop, bop;
        float ah, bh;
        if (integrated) {
          calcc.Phase = static_cast<float>(phase + (commen.ICommen > 0 ? ind.cphase[sl] : 0.f));
          // Written for every order, since below 3 the rank loop did not set them and the values
          // of an earlier atom would remain.
          calcc.AnhRe = gre;
          calcc.AnhIm = gim;
          int mode = 1;
          calcm2(i, isw, mode);
          if (units.ErrFlag != 0) {  // the end-correction error, already shown
            units.ErrFlag = 1;
            return;
          }
          aop = calcc.AOp;
          bop = calcc.BOp;
          ah = calcc.AHarm;
          bh = calcc.BHarm;
        } else {
          aop = T * std::cos(phase);
          bop = T * std::sin(phase);
          // The harmonic part is kept apart: the anharmonic terms add to 1 in their factor, so
          // their derivatives contain the harmonic part only.
          ah = static_cast<float>(aop);
          bh = static_cast<float>(bop);
          if (order >= 3) {
            // Complex product of the harmonic part with gre + i gim; both results are needed
            // before either input is replaced.
            const double a2 = aop * gre - bop * gim, b2 = aop * gim + bop * gre;
            aop = a2;
            bop = b2;
          }
        }
        aop *= f;
        bop *= f;
        ah *= f;
        bh *= f;
        calcc.AOp = aop;
        calcc.BOp = bop;
        calcc.AHarm = ah;
        calcc.BHarm = bh;
        sumA += aop;
        // With an implied centre the sine parts of each pair cancel.
        if (!implied) sumB += bop;
        if (!deriv) continue;
        const float a = static_cast<float>(aop), bb = static_cast<float>(bop);
        for (int k = 2; k <= 4; ++k) {
          dA[k] -= bb * c[k];
          dB[k] += a * c[k];
        }
        if (order >= 2)
          for (int k = 5; k <= 10; ++k) {
            dA[k] -= a * c[k];
            dB[k] -= bb * c[k];
          }
        int k = 11;
        for (int n = 3; n <= order; ++n) {
          const int nk = adpplaces(n) - adpplaces(n - 1);
          for (int m = 0; m < nk; ++m, ++k) {
            switch (n) {
              // Rank 3 multiplies by -i: -i (ah + i bh) = bh - i ah, hence plus bh in dA and minus
              // ah in dB. The other ranks follow in the same way.
              case 3: dA[k] += c[k] * bh; dB[k] -= c[k] * ah; break;
              case 4: dA[k] += c[k] * ah; dB[k] += c[k] * bh; break;
              case 5: dA[k] -= c[k] * bh; dB[k] += c[k] * ah; break;
              default: dA[k] -= c[k] * ah; dB[k] -= c[k] * bh; break;
            }
          }
        }
      }
      // Place 1 holds the bare sums for now; the isotropic derivative uses them before they are
      // divided by ai.
      dA[1] = static_cast<float>(sumA);
      dB[1] = static_cast<float>(sumB);

      float g = volratio * cm4.Ai(i) * static_cast<float>(symms.NSiteOp(i) > 0 ? symms.NSiteOp(i) : 1);
      const bool phason = modul.NDim > 3 && !calcc.NotModulated;
      const float phcoef = phason ? ind.phasoncoef(isw) : 0.f;
      if (phason && cm4.Phason(i) != 0.f && phcoef != 0.f) g *= std::exp(cm4.Phason(i) * phcoef);
      const bool rfree = cm4.AdpExtra(i) == 1;
      const float qr = 4.f * 3.14159265f * s * (rfree ? cm4.AtRfree(i) : 0.f);
      // At Qr = 0 the factor has the limit 1, so g stays as it is.
      if (rfree && qr != 0.f) g *= std::sin(qr) / qr;
      calcc.AtFactor = g;
      // The isotropic factor is the same for every operator, so it is applied once here and not in
      // the operator loop.
      if (order <= 1) {
        int ierr;
        g *= expvorn(-sq * par[5], ierr);
      }
      const float atA = g * static_cast<float>(sumA);
      const float atB = implied ? 0.f : g * static_cast<float>(sumB);
      calcc.AtA = atA;
      calcc.AtB = atB;
      A += atA;
      A0 += atA * f0ratio;
      SumAr += atA * r;
      if (!implied) {
        B += atB;
        B0 += atB * f0ratio;
        SumBr += atB * r;
      }
      AnomRatio(i) = r;

      if (!deriv) continue;
      if (order <= 1) {
        // Must come before the division by ai below, as it needs the full sums.
        dA[5] = -sq * dA[1];
        dB[5] = -sq * dB[1];
      }
      if (anom) {
        const int pl = KeyFPrime + 40 * (b - 1) + t;
        // The share is proportional to f, so dividing by f gives its derivative with respect to
        // f'.
        if (f != 0.f) {
          DA[pl] += atA / f;
          DB[pl] += atB / f;
        }
      }
      dA[1] /= cm4.Ai(i);
      dB[1] /= cm4.Ai(i);
      if (phason) {
        // The last place of the atom; NParCopy was lowered by one, so the copying below does not
        // overwrite it.
        DA[first + npar - 1] = atA * phcoef;
        DB[first + npar - 1] = atB * phcoef;
      }
      float gk = g;
      for (int k = 1; k <= calcc.NParCopy; ++k) {
        DA[first + k - 1] = gk * dA[k];
        DB[first + k - 1] = gk * dB[k];
        // Up to nbasic the derivatives already contain f from the operator loop; the places after
        // it do not, so f joins the factor from there on.
        if (k == nbasic) gk *= f;
      }
      if (rfree) {
        // d/dr of sin(Qr)/(Qr) over itself; its limit at Qr = 0 is 0.
        const float Q = 4.f * 3.14159265f * s, rr = cm4.AtRfree(i);
        float lg = 0.f;
        if (qr != 0.f && rr != 0.f) lg = Q / std::tan(Q * rr) - 1.f / rr;
        // Has to follow the copying loop, which writes a zero derivative or other content into
        // this same place.
        DA[first + nadp] = atA * lg;
        DB[first + nadp] = atB * lg;
      }
    }
  }

  // Reflection totals.
  const float S = static_cast<float>(3 - symm.ICentro) * static_cast<float>(symm.NLattVec);
  A0 *= S;
  B0 *= S;
  // Multiplying by 1 + ir turns A + iB into (A - Br) + i(B + Ar), with r taken atom by atom.
  const double At = S * (A - SumBr), Bt = S * (B + SumAr);
  const float Af = refl.absent ? 0.f : static_cast<float>(At);
  const float Bf = refl.absent ? 0.f : static_cast<float>(Bt);
  const float F = std::sqrt(Af * Af + Bf * Bf);
  const float scale = scal.Scale(refl.iq);
  // In a refinement on F squared the scale belongs to the square: F = 10 and scale 4 give Fc = 20
  // there, 40 otherwise.
  float Fc = fsquare ? F * std::sqrt(scale) : F * scale;
  const float q = 1.f;
  refl.fcq(d, ipass) = Fc;
  refl.fcq2(d) = Fc * Fc;
  refl.acq(d, ipass) = Af;
  refl.bcq(d, ipass) = Bf;
  if (ipass == 1) {
    refl.a0q(d) = refl.absent ? 0.f : static_cast<float>(A0);
    refl.b0q(d) = refl.absent ? 0.f : static_cast<float>(B0);
  }
  refl.ac = Af;
  refl.bc = Bf;
  refl.fc = Fc;
  const int ntw = twin.NTwin;
  float w = 1.f, M = 1.f;
  const bool last = ntw > 1 && d == ntw;
  if (ntw > 1) {
    w = Fc * scal.TwVol(d);
    // Adds fraction times Fc squared: fractions 0.6 and 0.4 with Fc 10 and 5 give 60 + 10 = 70, so
    // the last domain sets fc to about 8.37.
    refl.sumvfc2 += Fc * w;
    if (last) {
      if (refl.sumvfc2 < 0.f) {
        numericfailure("Please check your twin fractions for positivity");
        return;
      }
      refl.fc = std::sqrt(refl.sumvfc2);
      // The outer derivative of the twin sum: 1/fc for its root, 2 for the sum itself; the weight
      // w supplies the inner Fc times fraction.
      M = fsquare ? 2.f : (refl.fc > 0.f ? 1.f / refl.fc : 0.f);
    }
  }
  if (!deriv) return;

  DA[refl.iq] = F;
  float cA = 0.f, cB = 0.f;
  if (!refl.absent) {
    // The derivative of F with respect to A is A / F, and likewise for B; at F = 0 it has no value
    // and 0 is used.
    const float u = F > 0.f ? (fsquare ? std::sqrt(scale) / F : scale / F) : 0.f;
    cA = q * S * Af * u;
    cB = q * S * Bf * u;
    // Turns the derivative of Fc into that of its square. For a twin the factor 2 comes with M, so
    // it must not be added here.
    if (ntw == 1 && fsquare) {
      cA *= 2.f * Fc;
      cB *= 2.f * Fc;
    } else if (ntw > 1) {
      cA *= w;
      cB *= w;
    }
  }
  const bool twinned = ntw > 1;
  auto twinsum = [&](int k) {
    if (!twinned) return;
    // The first domain restarts the sum and only the last replaces DA, so the domains have to come
    // in order.
    if (d == 1) DT[k] = 0.f;
    DT[k] += DA[k];
    if (last) DA[k] = M * DT[k];
  };
  if (anom) {
    const int ntypes = atomy.NAtFormula;
    for (int tt = 1; tt <= ntypes; ++tt) {
      const int p1 = KeyFPrime + 40 * (b - 1) + tt, p2 = p1 + 20;
      if (!refl.absent) {
        if (implied) {
          // The f'' place is written first because the next line overwrites the f' value it is
          // made from.
          DA[p2] = cB * DA[p1];
          DA[p1] = cA * DA[p1];
        } else {
          const float a = DA[p1], bb = DB[p1];
          // A change of f'' brings i (a + ib) = -b + ia, so b acts on A with a minus sign and a on
          // B.
          DA[p2] = cB * a - cA * bb;
          DA[p1] = cB * bb + cA * a;
        }
      }
      twinsum(p1);
      twinsum(p2);
    }
  }
  for (int i = 1; i <= nat; ++i) {
    if (cm4.Ai(i) == 0.f) continue;
    // Without powder data an atom of another phase goes on with its zeros, so that the last domain
    // still delivers what earlier domains gathered in DT.
    if (baskeys.PowderData != 0 && cm4.AtPhase(i) != kp) continue;
    const float r = AnomRatio(i);
    // Through r each atom's A also reaches the total B, and its B lowers the total A; both paths
    // are joined here.
    const float ca = cA + cB * r, cb = cB - cA * r;
    const int first = cm4.AtParFirst(i);
    for (int k = first; k < first + cm4.AtParCount(i); ++k) {
      if (!refl.absent) DA[k] = implied ? ca * DA[k] : cb * DB[k] + ca * DA[k];
      twinsum(k);
    }
  }
}

}  // namespace vorn
