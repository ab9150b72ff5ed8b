// Structure factor of one reflection with its analytic derivatives: the atom and operator
// loops, multipole atoms (Hansen & Coppens, Acta Cryst. A34 (1978) 909), the anomalous
// dispersion, the scale, the extinction and the twin sums.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/const.h"
#include "crystal/model/scal.h"
#include "crystal/maths/slater.h"
#include "crystal/maths/spherharm.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/calcm1.h"
#include "refine/sf/calcm2.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/sf/sincosphase.h"
#include "refine/sf/calcplain.h"

namespace vorn {

namespace {

constexpr int KeyExtFirst = 501;  // twelve extinction parameters per data block
constexpr int KeyFPrime = 6500;   // f' of type t at 6500 + 40 (b - 1) + t, f'' 20 later
constexpr int MultTable = 40;     // points of the core and valence tables

// Places of ADP and anharmonic terms up to each order (orders 1 and 2 both reserve ten).
int adpplaces(int order) {
  static const int n[7] = {10, 10, 10, 20, 35, 56, 84};
  return n[order < 0 ? 0 : (order > 6 ? 6 : order)];
}

int ndatblocks() { return atomy.NRad > 1 ? atomy.NRad : 1; }

std::string quotedname(int i) {
  std::string s = cm4.Atom(i);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return "\"" + s + "\"";
}

bool anywave(int i) {
  for (int k = 1; k <= MaxModKind; ++k)
    if (cm4.NWave(i, k) > 0) return true;
  return false;
}

// Parameter vector of atom i in its own order (place 1 = "ai"); returns the place after the
// ADP, anharmonic and rfree places.
int gatherparams(int i, int order, float* par) {
  par[1] = cm4.Ai(i);
  for (int k = 1; k <= 3; ++k) par[1 + k] = cm4.AtX(k, i);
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
  if (cm4.AdpExtra(i) == 1) par[p++] = cm4.AtRfree(i);
  return p;
}

// The multipole data of one atom at the reflection: the radial terms <j_l>(s/kappa') with
// their derivatives by the argument, and the places of Pc, Pv, kappa, kappa' and the first
// population in the parameter vector.
struct Multipole {
  int level = 0, lmax = -1, npop = 0;
  int pc = 0, pv = 0, kappa = 0, kappap = 0, pop = 0;
  float jl[8], jlprime[8];
  float kp = 1.f;
};

// A change df of f of a multipole atom also changes its r = f''/f: the atom moves by
// -i r C0 df / f (C0 its share of A + iB) besides the change of its own sums. That term,
// per place of Pc, Pv and kappa, for the reflection's combination.
struct RatioTerm {
  int atom = 0;
  int place[3] = {0, 0, 0};
  float ea[3] = {0.f, 0.f, 0.f}, eb[3] = {0.f, 0.f, 0.f};
};

// What the steps of one reflection share: its work block, the switches of the run and the sums
// of A and B over the atoms.
struct Context {
  SfWork& w;
  Refl& R;
  Ind& I;
  Calcc& cc;
  DerivVector& DA;
  DerivVector& DB;
  DerivVector& DT;
  Arr1<float, MaxAtType>& f0cur;
  Arr1<float, MaxAtAll>& anomratio;
  PlainSums& plainsums;
  std::vector<RatioTerm>& ratioterms;
  const int kp = metrics.KPhase;
  const bool deriv = klicer.LastCycle == 0;
  const bool fsquare = cmdref.IntValue(RefFSquare) == 1;
  const bool implied = symm.ICentro == 1;
  const bool superspace = modul.NDim > 3;
  const int d, b;
  const float s, sq;
  const bool anom = atomy.RefOfAnom != 0;
  const int nat = cm4.NAtCalc > 0 ? cm4.NAtCalc : cm4.NAtAll;
  // Without derivatives the plain atoms are summed over the operators before the loop; with
  // derivatives their operator sums are made eight atoms at a time the same way.
  const bool quick, summed;
  double A = 0., B = 0., A0 = 0., B0 = 0., SumAr = 0., SumBr = 0.;

  Context(SfWork& w, PlainSums& plainsums, std::vector<RatioTerm>& ratioterms)
      : w(w), R(*w.refl), I(*w.ind), cc(*w.calcc), DA(w.derivs->DA), DB(w.derivs->DB), DT(w.derivs->DT),
        f0cur(*w.f0), anomratio(*w.anom), plainsums(plainsums), ratioterms(ratioterms), d(R.itw), b(R.kdatb),
        s(R.sinthl), sq(R.sinthlq), quick(!deriv && !superspace && !R.absent),
        summed(deriv && !superspace && !R.absent) {}
};

// Atom i's share of A and B into the sums of the reflection.
[[gnu::always_inline]] inline void accumulate(Context& x, int i, float g, float atA, float atB, float r,
                                              float f0ratio) {
  x.cc.AtFactor = g;
  x.cc.AtA = atA;
  x.cc.AtB = atB;
  x.A += atA;
  x.A0 += atA * f0ratio;
  x.SumAr += atA * r;
  if (!x.implied) {
    x.B += atB;
    x.B0 += atB * f0ratio;
    x.SumBr += atB * r;
  }
  x.anomratio(i) = r;
}

// A run of plain atoms from i with their sums made without derivatives: their shares into the
// sums of the reflection; returns the atom after the run.
[[gnu::always_inline]] inline int plainrun(Context& x, int i) {
  const PlainSums& p = x.plainsums;
  PlainTotals t{x.A, x.B, x.A0, x.B0, x.SumAr, x.SumBr};
  const int next = addplainrun(p, i, x.nat, x.implied, t, x.anomratio.data());
  x.A = t.A;
  x.B = t.B;
  x.A0 = t.A0;
  x.B0 = t.B0;
  x.SumAr = t.SumAr;
  x.SumBr = t.SumBr;
  const int a = p.slot[next - 2];
  x.cc.AtFactor = p.g[a];
  x.cc.AtA = p.ata[a];
  x.cc.AtB = p.atb[a];
  return next;
}

// An ordinary atom with its sums and their derivatives made: the steps of the full loop for it.
[[gnu::always_inline]] inline void plainatom(Context& x, int i) {
  auto& DA = x.DA;
  auto& DB = x.DB;
  const bool implied = x.implied;
  const float sq = x.sq;
  const PlainSums& p = x.plainsums;
  const size_t a = static_cast<size_t>(p.slot[i - 1]), n = p.x.size();
  const int t = cm4.AtType(i), first = cm4.AtParFirst(i);
  const float f = p.ft[t - 1], r = p.rt[t - 1];
  const double sumA = p.suma[a], sumB = implied ? 0. : p.sumb[a];
  const bool iso = cm4.AdpType(i) == 1;
  float g = p.g0[a];
  if (iso) {
    int ierr;
    g *= expvorn(-sq * p.biso[a], ierr);
  }
  const float atA = g * static_cast<float>(sumA);
  const float atB = implied ? 0.f : g * static_cast<float>(sumB);
  accumulate(x, i, g, atA, atB, r, p.f0rt[t - 1]);
  float dA1 = static_cast<float>(sumA), dB1 = static_cast<float>(sumB);
  const float dA5 = -sq * dA1, dB5 = -sq * dB1;
  if (x.anom && f != 0.f) {
    const int pl = KeyFPrime + 40 * (x.b - 1) + t;
    DA[pl + 20] += atA / f;
    DB[pl + 20] += atB / f;
    DA[pl] += atA / f;
    DB[pl] += atB / f;
  }
  dA1 /= cm4.Ai(i);
  dB1 /= cm4.Ai(i);
  float* da = &DA[first];
  float* db = &DB[first];
  da[0] = g * dA1;
  db[0] = g * dB1;
  for (int k = 0; k < 3; ++k) {
    da[1 + k] = g * p.da[k * n + a];
    db[1 + k] = g * p.db[k * n + a];
  }
  if (iso) {
    da[4] = g * dA5;
    db[4] = g * dB5;
    for (int k = 5; k < 10; ++k) da[k] = db[k] = g * 0.f;
  } else {
    for (int k = 3; k < 9; ++k) {
      da[1 + k] = g * p.da[k * n + a];
      db[1 + k] = g * p.db[k * n + a];
    }
  }
}

// An atom of the full loop through its steps: its places, scattering factor, the sums over the
// operators and its derivatives.
struct AtomRun {
  int i = 0, first = 0, npar = 0, isw = 1, order = 2, nadp = 10, nbasic = 0, t = 0;
  size_t nwork = 0;
  bool rfree = false, integrated = false, bessel = false, modulated = false;
  Multipole mp;
  float f0 = 0.f, fp = 0.f, fpp = 0.f, fI = 0.f, f = 0.f, r = 0.f;
  // A + iB over the operators; for a multipole atom also the thermal factor T e^(i phi) G, the
  // static multipole and the IAM values.
  double sumA = 0., sumB = 0., sumTA = 0., sumTB = 0., statMA = 0., statMB = 0., statIA = 0., statIB = 0.;
};

// The places of the atom's parameters (ADP, anharmonic, rfree and multipole terms), the work
// vectors to their size, the switches of the modulation and the parameter vector.
void atomplaces(Context& x, AtomRun& a) {
  Calcc& cc = x.cc;
  const int i = a.i;
  const bool superspace = x.superspace;
  a.order = cm4.AdpType(i) < 1 ? 2 : cm4.AdpType(i);
  a.nadp = adpplaces(a.order);
  a.rfree = cm4.AdpExtra(i) == 1;
  Multipole& mp = a.mp;
  mp.level = cm4.MultOrder(i);
  int nbasic = a.nadp + (a.rfree ? 1 : 0);
  if (mp.level >= 1) {
    mp.pc = nbasic + 1;
    mp.pv = nbasic + 2;
    mp.kappa = nbasic + 3;
    nbasic += 3;
    if (mp.level >= 2) {
      mp.kappap = nbasic + 1;
      mp.pop = nbasic + 2;
      mp.lmax = mp.level - 2;
      mp.npop = (mp.level - 1) * (mp.level - 1);
      nbasic += 1 + mp.npop;
    }
  }
  a.nbasic = nbasic;
  a.nwork = static_cast<size_t>(std::max(nbasic, a.npar)) + 1;
  if (cc.dA.size() < a.nwork) {
    cc.dA.resize(a.nwork);
    cc.dB.resize(a.nwork);
    cc.Par.resize(a.nwork);
  }
  cc.NotModulated = !(superspace && anywave(i));
  cc.Independent = cm4.AtMolFlag(i) == 0;
  cc.AdpOrder = a.order;
  cc.NBasic = nbasic;
  // Numerical integration prepares every atom; it sets the not-modulated switch.
  a.integrated = superspace && cmdref.IntValue(RefMethod) != 0;
  if (a.integrated) {
    calcm2derivs(cc.dA.data(), cc.dB.data());
    calcm2(cc, i, a.isw, 0);
  }
  a.bessel = superspace && !a.integrated;
  if (a.bessel) calcm1(cc, i, 0);
  a.modulated = superspace && !cc.NotModulated;
  // The phason place follows the copied ones.
  cc.NParCopy = a.modulated ? a.npar - 1 : a.npar;
  gatherparams(i, a.order, cc.Par.data());
}

// The multipole scattering factor of the atom: the core and valence terms with kappa, and the
// radial terms <j_l>(s/kappa') of the populations; false after a failure.
bool multipoleradial(Context& x, AtomRun& a) {
  Calcc& cc = x.cc;
  auto& dA = cc.dA;
  auto& par = cc.Par;
  SfWork& w = x.w;
  const int i = a.i, t = a.t, kp = x.kp;
  const float s = x.s;
  Multipole& mp = a.mp;
  const float kappa = cm4.Kappa(i);
  mp.kp = mp.level >= 2 ? cm4.KappaP(i) : 1.f;
  if (!(kappa > 0.f) || !(mp.kp > 0.f)) {
    calcfailure(w, "kappa or kappa' of the atom " + quotedname(i) + " is not positive");
    return false;
  }
  const float pc = cm4.A0(i), pv = cm4.Phason(i);
  const float* core = &atomy.FFCore(1, t, kp);
  float fcore, dfcore, fval, dfval;
  getdformf(core, MultTable, s, fcore, dfcore);
  const float corefactor = core[0] > 1.0e-5f ? fcore / core[0] : 0.f;
  getdformf(&atomy.FFVal(1, t, kp), MultTable, s / kappa, fval, dfval);
  a.f0 = pv * fval + pc * corefactor;
  dA[mp.pc] = corefactor;
  dA[mp.pv] = fval;
  dA[mp.kappa] = -pv * dfval * s / (kappa * kappa);
  par[mp.pc] = pc;
  par[mp.pv] = pv;
  par[mp.kappa] = kappa;
  if (mp.level < 2) return true;
  par[mp.kappap] = mp.kp;
  for (int k = 0; k < mp.npop; ++k) par[mp.pop + k] = cm4.MultPop(k + 1, i);
  // <j_l> at s / kappa' with the exponent in 1/A; the first call only checks that the Slater
  // function of the highest order can be evaluated.
  const float sk = s / mp.kp;
  float dz, ds;
  int ierr = 0;
  for (int l = 0; l <= mp.lmax; ++l)
    if (!(atomy.ZSlater(l + 1, t, kp) > 0.f)) {
      calcfailure(w, "atom " + quotedname(i) + ": its type \"" + std::string(usedpart(atomy.AtTypeFull(t, kp))) +
                         "\" has no \"DzSlater\" and \"NSlater\"");
      return false;
    }
  slaterfb(atomy.NSlater(mp.lmax + 1, t, kp), -1, sk, atomy.ZSlater(mp.lmax + 1, t, kp) / physica.BohrRadius, dz,
           ds, ierr);
  for (int l = 0; l <= mp.lmax && ierr == 0; ++l) {
    mp.jl[l] = slaterfb(atomy.NSlater(l + 1, t, kp), l, sk, atomy.ZSlater(l + 1, t, kp) / physica.BohrRadius, dz,
                        ds, ierr);
    mp.jlprime[l] = mp.jl[l] * ds;
  }
  if (ierr != 0) {
    calcfailure(w, "Slater function for the atom " + quotedname(i) + " cannot be calculated");
    return false;
  }
  return true;
}

// The anharmonic factor G = 1 + sum of the Gram-Charlier terms, rank n bringing i^n.
[[gnu::always_inline]] inline void gramcharlier(const float* par, const float* c, int order, float& gre,
                                                float& gim) {
  int k = 11;
  for (int n = 3; n <= order; ++n) {
    float sum = 0.f;
    for (int m = 0; m < adpplaces(n) - adpplaces(n - 1); ++m, ++k) sum += par[k] * c[k];
    switch (n % 4) {
      case 0: gre += sum; break;
      case 1: gim += sum; break;
      case 2: gre -= sum; break;
      case 3: gim -= sum; break;
    }
  }
}

// The angular multipole terms of operator j: the direction of the reflection in the local axes
// of the atom, its real spherical harmonics ylm and the sums M and dM/dkappa'.
[[gnu::always_inline]] inline void multipoleangular(const Ind& I, const Multipole& mp, int i, int j, float s,
                                                    const float* par, float* ylm, float& mre, float& mim, float& kre,
                                                    float& kim) {
  const int s1 = I.slot(j, 1);
  const float h[3] = {I.hi[0][s1], I.hi[1][s1], I.hi[2][s1]};
  float v[3];
  for (int col = 1; col <= 3; ++col)
    v[col - 1] = h[0] * cm4.AtLocMat(1, col, i) + h[1] * cm4.AtLocMat(2, col, i) + h[2] * cm4.AtLocMat(3, col, i);
  spherharm(v, ylm, mp.lmax, 3);
  const float dk = -s / (mp.kp * mp.kp);
  for (int l = 0; l <= mp.lmax; ++l) {
    float sum = 0.f;
    for (int k = l * l; k < (l + 1) * (l + 1); ++k) sum += par[mp.pop + k] * ylm[k];
    const float term = mp.jl[l] * sum, kterm = dk * mp.jlprime[l] * sum;
    switch (l % 4) {
      case 0: mre += term; kre += kterm; break;
      case 1: mim += term; kim += kterm; break;
      case 2: mre -= term; kre -= kterm; break;
      case 3: mim -= term; kim -= kterm; break;
    }
  }
}

// The derivatives of operator j's term by the position, the ADP, the anharmonic terms and the
// populations and kappa' into the atom's work vectors.
[[gnu::always_inline]] inline void operatorderivatives(Calcc& cc, int order, const Multipole& mp, const float* c,
                                                       double aop, double bop, float ah, float bh, float aT,
                                                       float bT, const float* ylm, float kre, float kim) {
  auto& dA = cc.dA;
  auto& dB = cc.dB;
  const float av = static_cast<float>(aop), bb = static_cast<float>(bop);
  for (int k = 2; k <= 4; ++k) {
    dA[k] -= bb * c[k];
    dB[k] += av * c[k];
  }
  if (order >= 2)
    for (int k = 5; k <= 10; ++k) {
      dA[k] -= av * c[k];
      dB[k] -= bb * c[k];
    }
  int k = 11;
  for (int n = 3; n <= order; ++n) {
    const int nk = adpplaces(n) - adpplaces(n - 1);
    for (int m = 0; m < nk; ++m, ++k) {
      switch (n) {
        case 3: dA[k] += c[k] * bh; dB[k] -= c[k] * ah; break;
        case 4: dA[k] += c[k] * ah; dB[k] += c[k] * bh; break;
        case 5: dA[k] -= c[k] * bh; dB[k] += c[k] * ah; break;
        default: dA[k] -= c[k] * ah; dB[k] -= c[k] * bh; break;
      }
    }
  }
  if (mp.level >= 2) {
    for (int l = 0; l <= mp.lmax; ++l)
      for (int kk = l * l; kk < (l + 1) * (l + 1); ++kk) {
        const float yp = mp.jl[l] * ylm[kk];
        const int p = mp.pop + kk;
        switch (l % 4) {
          case 0: dA[p] += aT * yp; dB[p] += bT * yp; break;
          case 1: dA[p] -= bT * yp; dB[p] += aT * yp; break;
          case 2: dA[p] -= aT * yp; dB[p] -= bT * yp; break;
          default: dA[p] += bT * yp; dB[p] -= aT * yp; break;
        }
      }
    dA[mp.kappap] += aT * kre - bT * kim;
    dB[mp.kappap] += aT * kim + bT * kre;
  }
}

// The sums of the atom over the operators of its site, with their derivatives; false after a
// failure.
bool operatorsums(Context& x, AtomRun& a) {
  SfWork& w = x.w;
  Ind& I = x.I;
  Calcc& cc = x.cc;
  auto& dA = cc.dA;
  auto& dB = cc.dB;
  auto& par = cc.Par;
  const int i = a.i, isw = a.isw, order = a.order;
  const bool implied = x.implied, superspace = x.superspace, deriv = x.deriv;
  const bool integrated = a.integrated, bessel = a.bessel;
  const float f = a.f, fI = a.fI, s = x.s;
  // A copy that the stores into the work vectors cannot alias.
  const Multipole mp = a.mp;
  const int ncoef = order <= 2 ? 10 : adpplaces(order);
  const bool intphase = superspace && commen.ICommen <= 0 && cc.Independent;
  float* c = cc.Coef;
  float ylm[64];
  // Position and ADP of the atom apart from the parameter vector, which the stores into the
  // work block could alias.
  const float pos[3] = {par[2], par[3], par[4]};
  const float adp[6] = {par[5], par[6], par[7], par[8], par[9], par[10]};
  double sumA = 0., sumB = 0.;
  double sumTA = 0., sumTB = 0., statMA = 0., statMB = 0., statIA = 0., statIB = 0.;
  const bool plain = x.summed && x.plainsums.plain[i - 1];
  if (plain) {
    const PlainSums& p = x.plainsums;
    const size_t at = static_cast<size_t>(p.slot[i - 1]), n = p.x.size();
    sumA = p.suma[at];
    if (!implied) sumB = p.sumb[at];
    for (int k = 2; k <= (order >= 2 ? 10 : 4); ++k) {
      dA[k] = p.da[(k - 2) * n + at];
      dB[k] = p.db[(k - 2) * n + at];
    }
  }
  for (int j = 1; j <= (plain ? 0 : symm.NSymm); ++j) {
    if (symms.SiteOpList(implied ? 2 * j - 1 : j, i) < 0) continue;
    const int sl = I.slot(j, isw);
    const float* ct = I.coefat(j, isw);
    for (int k = 5; k <= ncoef; ++k) c[k] = ct[k];
    for (int n = 0; n < 3; ++n) {
      cc.ScatVec[n] = I.hr[n][sl];
      c[2 + n] = intphase ? I.hi[n][sl] : cc.ScatVec[n];
      if (superspace) cc.MSat[n] = I.msat[n][sl];
    }
    const double phase = I.tphase[j - 1] + (static_cast<double>(pos[0]) * c[2] + static_cast<double>(pos[1]) * c[3] +
                                            static_cast<double>(pos[2]) * c[4]);
    cc.Phase = static_cast<float>(phase);
    float T = 1.f;
    if (order >= 2) {
      float e = 0.f;
      for (int k = 0; k < 6; ++k) e -= adp[k] * c[5 + k];
      int ierr;
      T = expvorn(e, ierr);
      if (T > 1000.f) {
        calcfailure(w, "the atom " + quotedname(i) + " has unacceptable ADP harmonic parameters");
        return false;
      }
    }
    cc.THarm = T;
    float gre = 1.f, gim = 0.f;
    if (order >= 3) {
      gramcharlier(par.data(), c, order, gre, gim);
      cc.AnhRe = gre;
      cc.AnhIm = gim;
    }
    double cosd, sind;
    sincosphase(phase, sind, cosd);
    const float cosp = static_cast<float>(cosd), sinp = static_cast<float>(sind);
    double aop, bop;
    float ah, bh;
    if (integrated) {
      cc.Phase = static_cast<float>(phase + (commen.ICommen > 0 ? I.cphase[sl] : 0.f));
      calcm2(cc, i, isw, 1);
      if (units.ErrFlag != 0) {  // the end-correction error, already shown
        units.ErrFlag = 1;
        *w.errflag = 1;
        return false;
      }
      aop = cc.AOp;
      bop = cc.BOp;
      ah = cc.AHarm;
      bh = cc.BHarm;
    } else {
      if (bessel) {
        calcm1(cc, i, 1);
        aop = cc.AOp;
        bop = cc.BOp;
      } else {
        aop = T * cosd;
        bop = T * sind;
      }
      ah = static_cast<float>(aop);
      bh = static_cast<float>(bop);
      if (order >= 3) {
        const double a2 = aop * gre - bop * gim, b2 = aop * gim + bop * gre;
        aop = a2;
        bop = b2;
      }
    }
    // The thermal factor before the scattering factor.
    const float aT = static_cast<float>(aop), bT = static_cast<float>(bop);
    const float cstat = superspace ? 0.f : cosp, sstat = superspace ? 0.f : sinp;
    float mre = 0.f, mim = 0.f, kre = 0.f, kim = 0.f;
    if (mp.level >= 2) multipoleangular(I, mp, i, j, s, par.data(), ylm, mre, mim, kre, kim);
    // Scattering factor F = f + multipole terms.
    const float Fre = f + mre, Fim = mim;
    {
      const double a2 = aop * Fre - bop * Fim, b2 = aop * Fim + bop * Fre;
      aop = a2;
      bop = b2;
      const float ah2 = ah * Fre - bh * Fim, bh2 = ah * Fim + bh * Fre;
      ah = ah2;
      bh = bh2;
    }
    cc.AOp = aop;
    cc.BOp = bop;
    cc.AHarm = ah;
    cc.BHarm = bh;
    sumA += aop;
    if (!implied) sumB += bop;
    if (mp.level >= 1) {
      sumTA += aT;
      statMA += Fre * cstat - Fim * sstat;
      statIA += fI * cstat;
      if (!implied) {
        sumTB += bT;
        statMB += Fre * sstat + Fim * cstat;
        statIB += fI * sstat;
      }
    }
    if (!deriv) continue;
    operatorderivatives(cc, order, mp, c, aop, bop, ah, bh, aT, bT, ylm, kre, kim);
    if (bessel) calcm1(cc, i, 2);
  }
  a.sumA = sumA;
  a.sumB = sumB;
  a.sumTA = sumTA;
  a.sumTB = sumTB;
  a.statMA = statMA;
  a.statMB = statMB;
  a.statIA = statIA;
  a.statIB = statIB;
  return true;
}

// The atom factor g of the atom (occupancy, site multiplicity, volume ratio, phason, free rotor
// and the isotropic factor) and its share of A and B.
struct AtomShare {
  float g, gstatic, atA, atB;
};
AtomShare atomshare(Context& x, const AtomRun& a) {
  const int i = a.i, kp = x.kp;
  const float v1 = metrics.CellVolume(1, 1), vi = metrics.CellVolume(a.isw, kp);
  const float volratio = vi > 0.f && v1 > 0.f ? v1 / vi : 1.f;
  float g = volratio * cm4.Ai(i) * static_cast<float>(symms.NSiteOp(i) > 0 ? symms.NSiteOp(i) : 1);
  const float phasoncoef = x.I.phasoncoef(a.isw);
  const bool phason = a.modulated && cm4.Phason(i) != 0.f && phasoncoef != 0.f;
  if (phason) g *= std::exp(cm4.Phason(i) * phasoncoef);
  const bool rfree = cm4.AdpExtra(i) == 1;
  const float qr = kFourPiF * x.s * (rfree ? cm4.AtRfree(i) : 0.f);
  if (rfree && qr != 0.f) g *= std::sin(qr) / qr;
  const float gstatic = g;
  if (a.order <= 1) {
    int ierr;
    g *= expvorn(-x.sq * x.cc.Par[5], ierr);
  }
  const float atA = g * static_cast<float>(a.sumA);
  const float atB = x.implied ? 0.f : g * static_cast<float>(a.sumB);
  accumulate(x, i, g, atA, atB, a.r, a.f != 0.f ? a.f0 / a.f : 0.f);
  return AtomShare{g, gstatic, atA, atB};
}

// The derivatives of the atom's share into DA and DB: the ratio term of a multipole atom, the
// isotropic factor, f' and f'', the parameters, the phason and the free rotor.
void atomderivatives(Context& x, AtomRun& a, const AtomShare& sh) {
  auto& DA = x.DA;
  auto& DB = x.DB;
  auto& dA = x.cc.dA;
  auto& dB = x.cc.dB;
  const int i = a.i, first = a.first;
  const Multipole& mp = a.mp;
  const float f = a.f, r = a.r, sq = x.sq;
  const float g = sh.g, atA = sh.atA, atB = sh.atB;
  if (mp.level >= 1) {
    RatioTerm rt;
    rt.atom = i;
    const float qa = f != 0.f ? r * atB / f : 0.f, qb = f != 0.f ? -r * atA / f : 0.f;
    const int places[3] = {mp.pc, mp.pv, mp.kappa};
    for (int n = 0; n < 3; ++n) {
      const int p = places[n];
      const float fd = dA[p];
      dA[p] = static_cast<float>(a.sumTA) * fd;
      dB[p] = static_cast<float>(a.sumTB) * fd;
      rt.place[n] = first + p - 1;
      rt.ea[n] = fd * qa;
      rt.eb[n] = fd * qb;
    }
    if (r != 0.f) x.ratioterms.push_back(rt);
  }
  if (a.order <= 1) {
    dA[5] = -sq * dA[1];
    dB[5] = -sq * dB[1];
  }
  if (x.anom && f != 0.f) {
    // f'' place: C0 / f. f' place: the sums without the scattering factor, which for a
    // multipole atom are not C0 / f, less the change of r: G - i r (C0 - f G) / f.
    const int pl = KeyFPrime + 40 * (x.b - 1) + a.t;
    DA[pl + 20] += atA / f;
    DB[pl + 20] += atB / f;
    if (mp.level >= 1) {
      const float ga = g * static_cast<float>(a.sumTA), gb = x.implied ? 0.f : g * static_cast<float>(a.sumTB);
      const float da = atA - f * ga, db = atB - f * gb;
      DA[pl] += ga + r * db / f;
      DB[pl] += gb - r * da / f;
    } else {
      DA[pl] += atA / f;
      DB[pl] += atB / f;
    }
  }
  dA[1] /= cm4.Ai(i);
  dB[1] /= cm4.Ai(i);
  float gk = g;
  for (int k = 1; k <= x.cc.NParCopy; ++k) {
    DA[first + k - 1] = gk * dA[k];
    DB[first + k - 1] = gk * dB[k];
    if (k == a.nbasic) gk *= f;
  }
  if (a.modulated) {
    const float phasoncoef = x.I.phasoncoef(a.isw);
    DA[first + a.npar - 1] = atA * phasoncoef;
    DB[first + a.npar - 1] = atB * phasoncoef;
  }
  if (a.rfree) {
    // d/dr of sin(Qr)/(Qr) over itself; its limit at Qr = 0 is 0.
    const float Q = kFourPiF * x.s, rr = cm4.AtRfree(i);
    const float qr = Q * rr;
    float lg = 0.f;
    if (qr != 0.f && rr != 0.f) lg = Q / std::tan(Q * rr) - 1.f / rr;
    DA[first + a.nadp] = atA * lg;
    DB[first + a.nadp] = atB * lg;
  }
}

// An atom of any other kind through the full loop over the operators; false after a failure.
bool fullatom(Context& x, int i) {
  Calcc& cc = x.cc;
  AtomRun a;
  a.i = i;
  a.first = cm4.AtParFirst(i);
  a.npar = cm4.AtParCount(i);
  a.isw = cm4.AtPart(i) > 0 ? cm4.AtPart(i) : 1;
  if (cm4.Ai(i) == 0.f || cm4.AtPhase(i) != x.kp || x.I.partflag(a.isw) == 0) {
    if (x.deriv)
      for (int k = a.first; k < a.first + a.npar; ++k) x.DA[k] = x.DB[k] = 0.f;
    x.anomratio(i) = 0.f;
    return true;
  }
  atomplaces(x, a);
  a.t = cm4.AtType(i);
  a.f0 = x.f0cur(a.t);
  anomalousparts(x.w, a.t, x.kp, a.fp, a.fpp);
  a.fI = a.f0 + a.fp;
  if (x.deriv) {
    std::fill(cc.dA.begin(), cc.dA.begin() + a.nwork, 0.f);
    std::fill(cc.dB.begin(), cc.dB.begin() + a.nwork, 0.f);
  }
  if (a.mp.level >= 1 && !multipoleradial(x, a)) return false;
  a.f = a.f0 + a.fp;
  a.r = a.f != 0.f ? a.fpp / a.f : 0.f;
  if (!operatorsums(x, a)) return false;
  if (a.bessel) calcm1(cc, i, 3);
  cc.dA[1] = static_cast<float>(a.sumA);
  cc.dB[1] = static_cast<float>(a.sumB);
  const AtomShare sh = atomshare(x, a);
  if (a.mp.level >= 1) {
    Refl& R = x.R;
    R.mpsum(1) += sh.g * a.fI * static_cast<float>(a.sumTA);
    R.mpsum(2) += sh.g * a.fI * static_cast<float>(a.sumTB);
    R.mpsum(3) += sh.gstatic * static_cast<float>(a.statMA);
    R.mpsum(4) += sh.gstatic * static_cast<float>(a.statMB);
    R.mpsum(5) += sh.gstatic * static_cast<float>(a.statIA);
    R.mpsum(6) += sh.gstatic * static_cast<float>(a.statIB);
  }
  if (x.deriv) atomderivatives(x, a, sh);
  return true;
}

// The shares of the atoms into the sums of the reflection, with their derivatives; false after
// a failure.
bool atomsums(Context& x) {
  for (int i = 1; i <= x.nat; ++i) {
    if (x.quick && x.plainsums.plain[i - 1]) {
      i = plainrun(x, i) - 1;
      continue;
    }
    if (x.summed && x.plainsums.plain[i - 1] && cm4.AtParCount(i) == 10) {
      plainatom(x, i);
      continue;
    }
    if (!fullatom(x, i)) return false;
  }
  return true;
}

// The reflection's F with the scale, the extinction and the twin domains, and what the chain
// of its derivatives takes from them.
struct Totals {
  float S = 1.f, Af = 0.f, Bf = 0.f, F = 0.f, scale = 1.f, Fc = 0.f;
  bool extinction = false, twinned = false, last = false;
  float e = 1.f, q = 1.f, wd = 1.f, M = 1.f;
};

// The totals of the reflection into its fields; false after a failure.
bool reflectiontotals(Context& x, int ipass, Totals& t) {
  SfWork& w = x.w;
  Refl& R = x.R;
  const bool fsquare = x.fsquare, superspace = x.superspace;
  const int d = x.d;
  t.S = static_cast<float>(3 - symm.ICentro) * static_cast<float>(symm.NLattVec);
  const float S = t.S;
  x.A0 *= S;
  x.B0 *= S;
  if (!superspace)
    for (int k = 1; k <= 6; ++k) R.mpsum(k) *= S;
  const double At = S * (x.A - x.SumBr), Bt = S * (x.B + x.SumAr);
  t.Af = R.absent ? 0.f : static_cast<float>(At);
  t.Bf = R.absent ? 0.f : static_cast<float>(Bt);
  const float Af = t.Af, Bf = t.Bf;
  t.F = std::sqrt(Af * Af + Bf * Bf);
  t.scale = scal.Scale(R.iq);
  float Fc = fsquare ? t.F * std::sqrt(t.scale) : t.F * t.scale;
  t.extinction = cmdref.IntValue(RefIExt) > 0 && cmdref.IntValue(RefSimul) == 0;
  if (t.extinction) {
    R.fc = Fc;
    float y, yd;
    extcorrection(w, y, yd);
    if (*w.errflag != 0) return false;
    t.e = std::sqrt(y);
    w.extin->Factor = y;
    w.extin->FactorRoot = t.e;
    Fc *= t.e;
    t.q = y > 0.f ? t.e * yd / y : 0.f;
  }
  t.Fc = Fc;
  R.fcq(d, ipass) = Fc;
  R.fcq2(d) = Fc * Fc;
  R.acq(d, ipass) = Af;
  R.bcq(d, ipass) = Bf;
  if (ipass == 1) {
    R.a0q(d) = R.absent ? 0.f : static_cast<float>(x.A0);
    R.b0q(d) = R.absent ? 0.f : static_cast<float>(x.B0);
  }
  R.ac = Af;
  R.bc = Bf;
  R.fc = Fc;
  const int ntw = twin.NTwin;
  t.twinned = ntw > 1;
  t.last = t.twinned && d == ntw;
  if (t.twinned) {
    t.wd = Fc * scal.TwVol(d);
    R.sumvfc2 += Fc * t.wd;
    if (t.last) {
      if (R.sumvfc2 < 0.f) {
        calcfailure(w, "Please check your twin fractions for positivity");
        return false;
      }
      R.fc = std::sqrt(R.sumvfc2);
      t.M = fsquare ? 2.f : (R.fc > 0.f ? 1.f / R.fc : 0.f);
    }
  }
  return true;
}

// The derivatives of A and B turned into those of the reflection's Fc (or Fc^2): the scale,
// the extinction, f' and f'' and the atoms' parameters, summed over the twin domains.
void chainderivatives(Context& x, const Totals& t) {
  Refl& R = x.R;
  auto& DA = x.DA;
  auto& DB = x.DB;
  auto& DT = x.DT;
  const bool fsquare = x.fsquare, implied = x.implied;
  const int d = x.d, b = x.b, kp = x.kp;
  const bool twinned = t.twinned, last = t.last, extinction = t.extinction;
  const float S = t.S, Af = t.Af, Bf = t.Bf, F = t.F, scale = t.scale, Fc = t.Fc;
  const float q = t.q, wd = t.wd, M = t.M;
  DA[R.iq] = t.e * F;
  float cA = 0.f, cB = 0.f;
  const int extfirst = KeyExtFirst + 12 * (b - 1);
  if (!R.absent) {
    const float u = F > 0.f ? (fsquare ? std::sqrt(scale) / F : scale / F) : 0.f;
    cA = q * S * Af * u;
    cB = q * S * Bf * u;
    if (!twinned && fsquare) {
      cA *= 2.f * Fc;
      cB *= 2.f * Fc;
      if (extinction)
        for (int k = extfirst; k < extfirst + 12; ++k) DA[k] *= 2.f * Fc;
    } else if (twinned) {
      cA *= wd;
      cB *= wd;
    }
  }
  auto twinsum = [&](int k) {
    if (!twinned) return;
    if (d == 1) DT[k] = 0.f;
    DT[k] += DA[k];
    if (last) DA[k] = M * DT[k];
  };
  if (extinction && twinned)
    for (int k = extfirst; k < extfirst + 12; ++k) {
      if (d == 1) DT[k] = 0.f;
      DT[k] += wd * DA[k];
      if (last) DA[k] = M * DT[k];
    }
  if (x.anom) {
    const int ntypes = atomy.NAtFormula;
    for (int tt = 1; tt <= ntypes; ++tt) {
      const int p1 = KeyFPrime + 40 * (b - 1) + tt, p2 = p1 + 20;
      if (!R.absent) {
        // Each place holds its own derivative of A + iB (for a multipole atom the f' one is
        // not C0 / f); both parts count, also with implied inversion.
        DA[p2] = cB * DA[p2] - cA * DB[p2];
        DA[p1] = cB * DB[p1] + cA * DA[p1];
      }
      twinsum(p1);
      twinsum(p2);
    }
  }
  const std::vector<RatioTerm>& ratioterms = x.ratioterms;
  std::size_t next = 0;
  for (int i = 1; i <= x.nat; ++i) {
    while (next < ratioterms.size() && ratioterms[next].atom < i) ++next;
    const RatioTerm* rt = next < ratioterms.size() && ratioterms[next].atom == i ? &ratioterms[next] : nullptr;
    if (cm4.Ai(i) == 0.f) continue;
    if (baskeys.PowderData != 0 && cm4.AtPhase(i) != kp) continue;
    const float r = x.anomratio(i);
    const float ca = cA + cB * r, cb = cB - cA * r;
    const int first = cm4.AtParFirst(i), end = first + cm4.AtParCount(i);
    if (!R.absent) {
      float* da = DA.data() + first;
      const float* db = DB.data() + first;
      const int np = end - first;
      if (implied)
        for (int k = 0; k < np; ++k) da[k] = ca * da[k];
      else
        for (int k = 0; k < np; ++k) da[k] = cb * db[k] + ca * da[k];
      if (rt)
        for (int n = 0; n < 3; ++n)
          if (rt->place[n] >= first && rt->place[n] < end) DA[rt->place[n]] += cA * rt->ea[n] + cB * rt->eb[n];
    }
    if (twinned)
      for (int k = first; k < end; ++k) twinsum(k);
  }
}

}  // namespace

void calc(int& ipass) {
  SfWork w = serialwork();
  calc(w, ipass);
}

void calc(SfWork& w, int& ipass) {
  static thread_local std::vector<RatioTerm> ratioterms;
  static thread_local PlainSums plainsums;
  Context x(w, plainsums, ratioterms);
  if (x.deriv && x.anom) {
    const int nb = ndatblocks();
    for (int k = KeyExtFirst; k <= KeyExtFirst - 1 + 12 * nb; ++k) x.DA[k] = 0.f;
    for (int k = KeyFPrime + 1; k <= KeyFPrime + 40 * nb; ++k) x.DA[k] = x.DB[k] = 0.f;
  }
  x.R.mpsum.fill(0.f);
  ratioterms.clear();
  if (x.quick) calcplain(w, x.nat, x.kp, plainsums);
  if (x.summed) calcplain(w, x.nat, x.kp, plainsums, true);
  if (!x.R.absent && !atomsums(x)) return;
  Totals t;
  if (!reflectiontotals(x, ipass, t)) return;
  if (x.deriv) chainderivatives(x, t);
}

}  // namespace vorn
