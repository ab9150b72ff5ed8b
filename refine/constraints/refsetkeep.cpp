/*
 * Brings hydrogens governed by keep commands back into line with the model after it has changed.
 * Commands run in stored order: types 11 to 13 set the coordinate keys and place the hydrogens
 * through the installed hook, type 31 recomputes their ADP from the central atom. The torsion keys
 * are set last, and the phase that was current on entry is restored even after an error.
 */
#include "refine/constraints/refsetkeep.h"

#include <algorithm>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/tensors.h"
#include "main/componentslots.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/konst.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/keeprotor.h"

namespace vorn {

KeepHooks keephooks;

namespace {

void setkeys(int from, int n, int value) {
  for (int k = from; k < from + n; ++k) keys.Key(k) = value;
}

void hydro(int c) {
  Keepc& kc = keepc;
  const int type = kc.KeepType(c), nh = kc.KeepNH(c), nn = kc.KeepNNeigh(c);
  // A methyl or methylene group on one bond: its rotation is taken from where its hydrogens
  // are now.
  if ((type == 11 && nh == 3 && nh + nn <= 4) || (type == 12 && nh == 2 && nh + nn <= 3))
    kc.KeepAtName(7, c) = tofield("#asitis", 80);
  // The stored turn has to be applied before the placement, which starts from where the hydrogens
  // are; the tangents need the new positions and so come last.
  const bool turns = keeprotorturn(c);
  for (int i = 1; i <= nh; ++i) {
    const int h = kc.KeepAt(7 + i, c);
    if (h < 1) continue;
    const int p = cm4.AtParFirst(h);
    // refsetmatrixlimits skips a key of 0 altogether, whereas -1 still counts in NPar, though not
    // in NParPos.
    setkeys(p + 1, 3, turns ? 0 : -1);
    const int nw = cm4.NWave(h, 2);
    if (nw <= 0) continue;
    const int nocc = cm4.NWave(h, 1);
    // ai, three coordinates and six ADP places come before the waves; 2 occupation waves add "o"
    // and 4 amplitudes, so from = p + 15.
    const int from = p + 10 + (nocc > 0 ? 2 * nocc + 1 : 0);
    int n = 6 * nw;
    if (commen.ICommen > 0) {
      const int isw = std::max(1, cm4.AtPart(h));
      const int order = std::max(1, commen.NCommen(1, isw, metrics.KPhase));
      // A commensurate structure has fewer independent amplitudes: order 3, NCommenGen 0 and 2
      // waves give 3 * min(4, 2) = 6 keys instead of 12.
      n = 3 * std::min(2 * nw, order * (std::max(0, commen.NCommenGen) + 1) - 1);
    }
    setkeys(from, n, -1);
  }
  if (keephooks.em40setnewh != nullptr) keephooks.em40setnewh(c);
  else notbuilt("em40setnewh");
  if (turns) keeprotortangents(c);
}

void riding(int c) {
  const Keepc& kc = keepc;
  const int central = kc.KeepAt(1, c);
  if (central < 1) return;
  restorephase(std::max(1, cm4.AtPhase(central)));
  const int isw = std::max(1, cm4.AtPart(central));
  const bool isotropic = cm4.AdpType(central) < 2;
  // For an isotropic atom the first ADP place is B itself; otherwise boueq supplies the equivalent
  // value.
  float b = cm4.Beta(1, central);
  if (!isotropic) {
    float sb = 0.f;
    boueq(&cm4.Beta(1, central), &csm4.sBeta(1, central), 1, b, sb, isw);
  }
  const float r = kc.KeepDist(c);
  for (int i = 1; i <= kc.KeepNH(c); ++i) {
    const int h = kc.KeepAt(7 + i, c);
    if (h < 1) continue;
    // All six places are cleared even for an isotropic hydrogen, and the second of them may hold a
    // torsion.
    setkeys(cm4.AtParFirst(h) + 4, 6, 0);
    if (cm4.AdpType(h) < 2) {
      cm4.Beta(1, h) = r * b;
    } else if (isotropic) {
      for (int j = 1; j <= 6; ++j)
        cm4.Beta(j, h) = metrics.UToBetaFactor(j, isw, metrics.KPhase) / konst.EightPiSq * b * r;
    } else {
      for (int j = 1; j <= 6; ++j) cm4.Beta(j, h) = r * cm4.Beta(j, central);
    }
  }
}

}  // namespace

void refsetkeep() {
  const int current = metrics.KPhase;
  metrics.KPhaseBasic = current;
  for (int c = 1; c <= keepc.NKeep; ++c) {
    const int type = keepc.KeepType(c);
    if (type >= 11 && type <= 13) hydro(c);
    else if (type == 31) riding(c);
    if (units.ErrFlag != 0) break;
  }
  // The riding ADP cleared the keys of the hydrogens' ADP places: the torsions keep theirs.
  for (const KeepRotor& r : keeprotors) keys.Key(r.place) = 1;
  restorephase(current);
}

}  // namespace vorn
