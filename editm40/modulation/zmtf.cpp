/*
 * Changes how an atom's displacement and multipoles are described while keeping its values, wave
 * counts and parameter keys in step. Where a record has to be resized, the wave counts of all
 * kinds are gathered and adjusted first, and a refused resize ends the routine before the new
 * order is stored. The TLS routines also keep a count per molecule of the atoms using its tensors,
 * which decides when the TLS parameters are added or removed. zmanhi builds on the same
 * conversions between isotropic and anisotropic values when the order crosses 2.
 */
#include "editm40/modulation/zmtf.h"

#include <cmath>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/metrics/tensors.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

// A composite part number out of range falls back to part 1, so it can index the metric tables.
int partof(int i) { return cm4.AtPart(i) >= 1 && cm4.AtPart(i) <= MaxComp ? cm4.AtPart(i) : 1; }
int phaseof(int i) {
  return cm4.AtPhase(i) >= 1 && cm4.AtPhase(i) <= MaxPhase ? cm4.AtPhase(i) : metrics.KPhase;
}

// Gathers the wave counts in the form em40resizeatomkeys takes. The return value carries no
// information.
int waves(int i, int* nw) {
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  return 0;
}

// Values and s.u. of the anharmonic tensor of order o (3..6), and its number of terms.
float* tensor(int o, int i) {
  return o == 3 ? &cm4.C3(1, i) : o == 4 ? &cm4.D4(1, i) : o == 5 ? &cm4.E5(1, i) : &cm4.F6(1, i);
}
float* stensor(int o, int i) {
  return o == 3 ? &csm4.sC3(1, i) : o == 4 ? &csm4.sD4(1, i) : o == 5 ? &csm4.sE5(1, i) : &csm4.sF6(1, i);
}

// beta from B: beta_kk = B g_k, beta_kl = B g_k / 2 with g the sin^2(th)/lambda^2 coefficients
// (a*^2/4 ... a* b* cos(gamma*)/2), so that beta = (B/4) G*.
void betafromb(int i) {
  // B is read before the loop because its first pass overwrites Beta(1, i).
  const float b = cm4.Beta(1, i), sb = csm4.sBeta(1, i);
  for (int k = 1; k <= 6; ++k) {
    const float g = metrics.SinThLCoef(k, partof(i), phaseof(i)) * (k <= 3 ? 1.f : 0.5f);
    cm4.Beta(k, i) = b * g;
    csm4.sBeta(k, i) = sb * g;
  }
  // The six keys lie at offsets 4 to 9 from the atom's first parameter.
  for (int k = 5; k <= 10; ++k) keys.Key(cm4.AtParFirst(i) + k - 1) = 1;
}

}  // namespace

// Counts the thresholds that n has reached. For n = 26 the first three are passed and 29 is not,
// giving a core of 18; n = 30 passes 29 too and gives 28. Below 2 the core is 0.
int corepopulation(int n) {
  static const int below[10] = {2, 10, 18, 29, 36, 47, 54, 71, 79, 86};
  static const int core[11] = {0, 2, 10, 18, 28, 36, 46, 54, 68, 78, 86};
  int k = 0;
  while (k < 10 && n >= below[k]) ++k;
  return core[k];
}

void zmtf12(int i) {
  cm4.AdpType(i) = 2;
  betafromb(i);
}

void zmtf21(int i) {
  float b = 0.f, sb = 0.f;
  // The mean is kept in locals, since the six values must stay intact until the resize has
  // succeeded.
  boueq(&cm4.Beta(1, i), &csm4.sBeta(1, i), 1, b, sb, partof(i));
  int nw[7];
  waves(i, nw);
  // Only the first two kinds of waves survive in an isotropic atom.
  for (int k = 3; k <= 7; ++k) nw[k - 1] = 0;
  if (!em40resizeatomkeys(i, 1, cm4.AdpExtra(i), cm4.MultOrder(i), nw)) return;
  cm4.AdpType(i) = 1;
  cm4.Beta(1, i) = b;
  csm4.sBeta(1, i) = sb;
  for (int k = 2; k <= 6; ++k) {
    cm4.Beta(k, i) = 0.f;
    csm4.sBeta(k, i) = 0.f;
    // Components 2 to 6 no longer exist for an isotropic atom, so their keys at offsets 5 to 9 are
    // cleared; the first, at offset 4, keeps its setting.
    keys.Key(cm4.AtParFirst(i) + k + 3) = 0;
  }
  for (int k = 3; k <= 7; ++k) {
    cm4.NWave(i, k) = 0;
    cm4.ModFun(i, k) = 0;
  }
}

void zmtf20(int i, int isw) {
  // Each molecule owns 20 consecutive position numbers, so 21 to 40 belong to molecule 2.
  const int m = (cm4.AtMolFlag(i) - 1) / 20 + 1;
  // The first atom to use TLS makes the parameters for every position of the molecule; later atoms
  // only raise the count.
  if (molecp.MolTls(m) == 0) {
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int j = 20 * (m - 1) + p;
      shiftkimol(j, 1, molecp.PosNOcc(j), molecp.PosNPos(j), molecp.PosNTls(j), 0);
      // Happens at most once, as the atom has order 2 from then on.
      if (isw != 0 && cm4.AdpType(i) == 1) zmtf12(i);
      for (int k = 1; k <= 6; ++k) {
        molecp.PosT(k, j) = isw != 0 && k <= 3 ? cm4.Beta(k, i) : 0.f;
        molecp.PosL(k, j) = 0.f;
        molecs.sPosT(k, j) = molecs.sPosL(k, j) = 0.f;
      }
      for (int k = 1; k <= 9; ++k) molecp.PosS(k, j) = molecs.sPosS(k, j) = 0.f;
      // These 21 keys cover six T, six L and nine S components.
      for (int k = 8; k <= 28; ++k) keys.Key(molecp.PosParFirst(j) + k - 1) = 1;
    }
    molecp.MolTls(m) = 1;
  } else {
    ++molecp.MolTls(m);
  }
  for (int k = 1; k <= 6; ++k) {
    if (isw != 0) cm4.Beta(k, i) = 0.f;
    csm4.sBeta(k, i) = 0.f;
  }
  int nw[7];
  waves(i, nw);
  for (int k = 3; k <= 7; ++k) nw[k - 1] = 0;
  // Resized for order 0, so that the record and the order agree.
  if (!em40resizeatomkeys(i, 0, cm4.AdpExtra(i), cm4.MultOrder(i), nw)) return;
  cm4.AdpType(i) = 0;
  for (int k = 3; k <= 7; ++k) {
    cm4.NWave(i, k) = 0;
    cm4.ModFun(i, k) = 0;
  }
}

void zmtf02(int i) {
  // Atoms of molecules occupy the slots after 500, so a is the index into the TLS matrices.
  const int p = cm4.AtMolFlag(i), m = (p - 1) / 20 + 1, a = i - 500;
  cm4.AdpType(i) = 2;
  for (int k = 1; k <= 6; ++k) {
    // The atom's own values are added to the contribution of T, L and S at its position. This has
    // to precede the removal below, which may take the tensors away.
    float b = molecp.PosT(k, p) + cm4.Beta(k, i);
    if (a >= 1 && a <= MaxAtAll) {
      for (int l = 1; l <= 6; ++l) b += atmol.TlsLMat(k, l, a) * molecp.PosL(l, p);
      for (int l = 1; l <= 9; ++l) b += atmol.TlsSMat(k, l, a) * molecp.PosS(l, p);
    }
    cm4.Beta(k, i) = b;
    csm4.sBeta(k, i) = 0.f;
  }
  // A count of 1 means this atom was the last user, so the TLS parameters of every position go.
  if (molecp.MolTls(m) == 1) {
    for (int q = 1; q <= molecp.NMolPos(m); ++q) {
      const int j = 20 * (m - 1) + q;
      shiftkimol(j, 0, molecp.PosNOcc(j), molecp.PosNPos(j), molecp.PosNTls(j), 0);
    }
  }
  if (molecp.MolTls(m) > 0) --molecp.MolTls(m);
}

void zmanhi(int i, int order) {
  const int old = cm4.AdpType(i);
  int nw[7];
  waves(i, nw);
  // A tensor of order o has its waves in kind o + 1. Going from order 4 to 2 clears kinds 4 and 5.
  for (int k = order + 2; k <= old + 1 && k <= 7; ++k) nw[k - 1] = 0;
  if (!em40resizeatomkeys(i, order, cm4.AdpExtra(i), cm4.MultOrder(i), nw)) return;
  for (int k = order + 2; k <= old + 1 && k <= 7; ++k) {
    cm4.NWave(i, k) = 0;
    cm4.ModFun(i, k) = 0;
  }
  for (int o = order + 1; o <= old && o >= 3; ++o) {
    const int n = anhk.RankComp(o + 1);
    for (int k = 0; k < n; ++k) tensor(o, i)[k] = stensor(o, i)[k] = 0.f;
  }
  cm4.AdpType(i) = order;
  // Raising adds the orders one by one: from 1 to 3 the six beta are derived from B first, then
  // the third-order terms start at zero with their keys set.
  for (int o = old + 1; o <= order; ++o) {
    if (o == 2) {
      betafromb(i);
    } else if (o >= 3) {
      const int n = anhk.RankComp(o + 1), first = anhk.RankCumul(o);
      for (int k = 0; k < n; ++k) {
        tensor(o, i)[k] = stensor(o, i)[k] = 0.f;
        keys.Key(cm4.AtParFirst(i) + first + k) = 1;
      }
    }
  }
  if (old >= 2 && order == 1) {
    // The values are still the six beta, so the order is put to 2 for zmtf21 to average them and
    // set it to 1.
    cm4.AdpType(i) = 2;
    zmtf21(i);
  }
}

void zmmult(int i, int level) {
  const int l0 = cm4.MultOrder(i);
  int nw[7];
  waves(i, nw);
  if (!em40resizeatomkeys(i, cm4.AdpType(i), cm4.AdpExtra(i), level, nw)) return;
  cm4.MultOrder(i) = level;
  const int t = cm4.AtType(i);
  // A type outside the table counts as atomic number 0, which gives empty core and valence
  // populations.
  const int n = t >= 1 && t <= MaxAtType ? static_cast<int>(std::lround(atomy.AtNumber(t, metrics.KPhase))) : 0;
  // The multipole block follows the static block and the extra parameter.
  const int block = cm4.AtParFirst(i) + em40staticsize(cm4.AdpType(i)) + (cm4.AdpExtra(i) != 0 ? 1 : 0);
  // On first use the electrons are split into core and the rest: atomic number 26 gives 18 and 8.
  if (l0 == 0 && level > 0) {
    const int core = corepopulation(n);
    cm4.A0(i) = static_cast<float>(core);
    cm4.Phason(i) = static_cast<float>(n - core);
    cm4.Kappa(i) = 1.f;
    keys.Key(block) = keys.Key(block + 1) = 0;
    keys.Key(block + 2) = 1;
  }
  if (l0 < 2 && level > 1) {
    cm4.KappaP(i) = 1.f;
    keys.Key(block + 3) = 1;
    cm4.AtLocPG(i) = tofield("1", 8);
    cm4.AtLocAtoms(1, i) = tofield("1 0 0", 27);
    cm4.AtLocAtoms(2, i) = tofield("0 1 0", 27);
    cm4.AtLocAxes(i) = "xy";
  }
  if (level > 1 && level > l0) {
    // Level L holds (L - 1) squared populations, so going from 3 to 4 initialises only 5 to 9 and
    // keeps the existing ones.
    const int from = l0 >= 2 ? (l0 - 1) * (l0 - 1) + 1 : 2;
    for (int s = from; s <= (level - 1) * (level - 1); ++s) {
      cm4.MultPop(s, i) = csm4.sMultPop(s, i) = 0.f;
      keys.Key(block + 3 + s) = 1;
    }
  }
}

}  // namespace vorn
