/*
 * Decides which parameters of the structure model the refinement may change, by writing keys into
 * a shared block: 0 holds a parameter, 1 releases it. setkeys does the scales and the block at
 * KiExtFirst first, then makes one phase after another current with restorephase and lets
 * setatkeys and setmolkeys give the automatic keys. The origin is fixed next and the user's fixed
 * commands run last, because these steps overwrite keys the automatic ones have just set. The
 * helpers read the current phase from shared blocks, so they depend on the restorephase call. A
 * failure ends setkeys with the remaining steps undone.
 */
#include "refine/constraints/setkeys.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/shiftkiat.h"
#include "files/commands/keywordtables.h"
#include "files/m40/label.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "platform/maths/triangl.h"
#include "platform/blocks/units.h"
#include "refine/commands/changeatcompress.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/refinelists.h"

namespace vorn {

SetKeysHooks setkeyshooks;

namespace {

// Matrix entries up to this size count as zero when the rank and the pivots are found.
constexpr float polartol = 0.00001f;

int selsat() { return cmdref.IntValue(RefSelSat); }
// Basic parameters are released for 0 and -2. setkeys makes satkey 1 for nonzero values, so 0
// refines basic terms alone, -2 basic and modulation terms, and other values modulation terms
// alone.
bool mainreflections() { return selsat() == 0 || selsat() == -2; }

// A count of zero or less changes nothing, so callers may pass a difference such as count - 10 for
// a shorter block.
void clearkeys(int first, int count) {
  for (int k = first; k < first + count; ++k) keys.Key(k) = 0;
}
void setrange(int first, int count, int v) {
  for (int k = first; k < first + count; ++k) keys.Key(k) = v;
}

// Fills ends, which needs room for 10 values, with offsets from AtParFirst(i). Callers here use
// ends[0] for the multipole group, ends[kind] for the waves of a kind and ends[8] for the phason
// key.
void atomends(int i, int* ends) {
  int nw[MaxModKind];
  for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(i, k);
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
}

// First model-atom slot of molecule m.
int firstmodelatom(int m) {
  // Model atoms start at slot 501 and follow molecule by molecule: if molatoms(1) is 12, molecule
  // 2 starts at 513.
  int slot = 501;
  for (int mm = 1; mm < m; ++mm) slot += molatoms(mm);
  return slot;
}

// The phase of an atom-or-position code of ktatmol, 0 for none.
int phaseof(int code) {
  if (code >= 1 && code <= 500) return cm4.AtPhase(code);
  if (code > 500) return cm4.AtPhase(code);
  // Position p of molecule m has the code -(20 * (m - 1) + p). Code -25 gives 24 / 20 + 1 = 2, so
  // it is position 5 of molecule 2.
  if (code < 0) return molecp.MolPhase((-code - 1) / 20 + 1);
  return 0;
}
int partof(int code) {
  int p = 1;
  if (code > 0) p = cm4.AtPart(code);
  else if (code < 0) p = molecp.MolPart((-code - 1) / 20 + 1);
  return p >= 1 ? p : 1;
}

// Fixes the origin of the current phase along its polar directions; false on an error.
bool fixorigin(int a1, int a2, int ma, int mb) {
  // The anchor is a positive atom slot or a negative position code, and 0 while none is found. The
  // user's names are tried in order, and the first that belongs to the current phase is taken.
  const int kp = metrics.KPhase;
  const int selcomp = cmdref.IntValue(RefSelComp);
  int anchor = 0;
  for (int n = 1; n <= drzje.NPol && anchor == 0; ++n) {
    const int code = ktatmol(usedpart(drzje.PolName(n)));
    if (code >= 1 && code <= 500 && cm4.AtPhase(code) == kp) anchor = code;
    else if (code < 0 && phaseof(code) == kp) anchor = code;
    // setatkeys and setmolkeys have cleared the keys of parts that are not selected, so holding an
    // anchor there would leave the origin of the refined part free. The default choice follows
    // without a try of further names.
    if (anchor != 0 && comp.NComp > 1 && selcomp >= 1 && selcomp <= 3 && partof(anchor) != selcomp) {
      const std::string name(usedpart(drzje.PolName(n)));
      fechybne(-1.f, -1.f, "atom/molecule" + name + " isn't from the relevant composite part",
               "The origin will be fixed according to default procedure", 1, 4);
      if (units.ErrFlag != 0) return false;
      anchor = 0;
      break;
    }
  }
  if (anchor == 0) {
    // The heaviest atom type by its form factor at sin(th)/lambda = 0.
    const int ntypes = atomy.NAtFormula;
    std::vector<int> weight(std::max(ntypes, 1)), order(std::max(ntypes, 1), 1);
    for (int t = 1; t <= ntypes; ++t)
      weight[t - 1] = -static_cast<int>(std::lround(atomy.FFBasic(1, t, kp)));
    // The weights are negated because the sort is upwards: form factors 6 and 26 become -6 and
    // -26, so type 2 comes first. With one type the order stays at its initial 1.
    if (ntypes > 1) indexx(ntypes, weight.data(), order.data());
    for (int q = 1; q <= ntypes && anchor == 0; ++q) {
      const int t = order[q - 1];
      // Atoms with Ai at 0 are passed over: their keys are already 0, so holding them would not
      // fix the origin for the others.
      for (int i = a1; i <= a2 && anchor == 0; ++i)
        if (cm4.AtType(i) == t && cm4.Ai(i) > 0.f) anchor = i;
    }
    // Molecule positions are tried only when no atom qualifies.
    for (int m = ma; m <= mb && anchor == 0; ++m)
      for (int p = 1; p <= molecp.NMolPos(m) && anchor == 0; ++p)
        if (molecp.PosAi(20 * (m - 1) + p) > 0.f) anchor = -(20 * (m - 1) + p);
  }
  if (anchor == 0) {
    fechybne(-1.f, -1.f, "The origin cannot be properly fixed", "", 1, 2);
    units.ErrFlag = 1;
    return false;
  }
  bool polar[3];
  // At rank 3 polardirections returns without filling polar, so this test must come before polar
  // is read.
  if (polardirections(partof(anchor), polar) > 2) return true;
  for (int l = 1; l <= 3; ++l) {
    if (!polar[l - 1]) continue;
    // An atom's coordinates follow its first key. In a molecule position three angles come
    // between, so the translations start at + 4, and they are marked -2 instead of 0.
    if (anchor > 0) keys.Key(cm4.AtParFirst(anchor) + l) = 0;
    else keys.Key(molecp.PosParFirst(-anchor) + 3 + l) = -2;
  }
  return true;
}

// Looks through atoms, model atoms and molecule positions without a test on the phase, so waves in
// another phase count too.
bool anywaves() {
  for (int i = 1; i <= cm4.NAtAll; ++i)
    for (int k = 1; k <= MaxModKind; ++k)
      if (cm4.NWave(i, k) > 0) return true;
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i)
    for (int k = 1; k <= MaxModKind; ++k)
      if (cm4.NWave(i, k) > 0) return true;
  for (int m = 1; m <= molecp.NMolec; ++m)
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int P = 20 * (m - 1) + p;
      if (molecp.PosNOcc(P) > 0 || molecp.PosNPos(P) > 0 || molecp.PosNTls(P) > 0) return true;
    }
  return false;
}

void x4error(const std::string& line2) {
  fechybne(-1.f, -1.f, "origin in x4 axis isn't fixed", line2, 1, 2);
  units.ErrFlag = 1;
}

// Fixes the origin of the internal coordinate by the first usable item of the x4 list.
bool fixx4origin() {
  const int kp = metrics.KPhase;
  // Where the x4 origin is not free, or no wave depends on it, there is nothing to fix and that
  // counts as success.
  if (modul.NDim != 4 || symm.ICentro == 1 || !anywaves()) return true;
  // Element 16 is the last of a 4 x 4 operator. If it is negative, the operator reverses x4 and so
  // already fixes the origin on that axis.
  for (int j = 1; j <= symm.NSymm; ++j)
    for (int isw = 1; isw <= comp.NComp; ++isw)
      if (symm.SymmRot(16, j, isw, kp) < 0.f) return true;
  int item = 0, code = 0;
  for (int n = 1; n <= drzje.NX4 && item == 0; ++n) {
    code = ktatmol(usedpart(drzje.X4Atom(n)));
    // A name that matches nothing ends the search, while one from another phase is passed over.
    if (code == 0) break;
    if (phaseof(code) == kp) item = n;
  }
  if (item == 0) {
    x4error("");
    return false;
  }
  const std::string failtext = std::string(usedpart(drzje.X4Par(item))) + "[" +
                               std::string(usedpart(drzje.X4Atom(item))) + "] cannot fix it";
  int k = drzje.X4Code(item), t40 = 0, err = 0, compressed = 0;
  const bool firstpart = partof(code) == 1;
  // The parameter must lie beyond the basic group in the first part, among the
  // translations in the others.
  const bool atom = code > 0;
  const int slot = atom ? code : -code;
  if (atom) refgetnparat(k, slot, 0, t40, err);
  else refgetnparmol(k, slot, 0, t40, err);
  const bool fixes = atom ? (firstpart ? k > 10 : k >= 2 && k <= 5) : (firstpart ? k > 28 : k >= 5 && k <= 7);
  // k counts in the full parameter layout; this call converts it to a place counted from 1 after
  // pocder(code). A result below 1 gives no key to fix and is treated as an error.
  if (err == 0 && fixes) (atom ? changeatcompress : changemolcompress)(k, compressed, slot, 0, err);
  if (err != 0 || !fixes || compressed < 1) {
    x4error(failtext);
    return false;
  }
  keys.Key(pocder(code) + compressed) = 0;
  return true;
}

// Key 0 (and with code -2 the value) for every parameter of the list first..first+count-1
// whose name matches the mask.
void fixbyname(int first, int count, const FixedEntry& f) {
  // Both sides are lowered, so the match ignores case.
  const std::string mask(usedpart(lowered(f.FixedPar)));
  for (int k = first; k < first + count; ++k) {
    std::string at, par;
    float v = 0.f, s = 0.f;
    kdoco(k, at, par, 1, v, s);
    const std::string name(usedpart(lowered(par)));
    if (name.empty() || !eqwild(name, mask)) continue;
    keys.Key(k) = 0;
    if (f.FixedCode == -2) {
      v = f.FixedValue;
      // The call with 1 has read the parameter and this one with -1 writes it, so v must be
      // replaced between the two.
      kdoco(k, at, par, -1, v, s);
    }
  }
}

void fixedcommands() {
  const int kp = metrics.KPhase;
  // The whole list is gone through for each phase. Entries with an index act each time with the
  // same result, while entries with a name act on atoms and positions of the current phase.
  for (const FixedEntry& f : drzje.Fixed) {
    const std::string name(usedpart(f.FixedAtom));
    if (f.FixedCode < 0 && name.empty()) {
      if (f.FixedIndex < 1 || f.FixedIndex > KiLast) continue;
      keys.Key(f.FixedIndex) = 0;
      if (f.FixedCode == -2) {
        std::string at, par;
        float v = 0.f, s = 0.f;
        kdoco(f.FixedIndex, at, par, 1, v, s);
        v = f.FixedValue;
        kdoco(f.FixedIndex, at, par, -1, v, s);
      }
      continue;
    }
    // ktatmv returns the next match at each call and 0 at the end, so its search state must be
    // reset before a new name.
    resetktatmv();
    for (int code = ktatmv(name, cm4.NAtInd, 0); code != 0; code = ktatmv(name, cm4.NAtInd, 0)) {
      if (code > 0) {
        if (code > cm4.NAtInd || cm4.AtPhase(code) != kp) continue;
        const int first = cm4.AtParFirst(code), count = cm4.AtParCount(code);
        // Code 1 holds all but the first key, 2 the coordinates, 3 and 4 the six displacement
        // keys, and 5 what follows the ten basic keys. Other codes go by parameter name.
        switch (f.FixedCode) {
          case 1: clearkeys(first + 1, count - 1); break;
          case 2: clearkeys(first + 1, 3); break;
          case 3: case 4: clearkeys(first + 4, 6); break;
          case 5: clearkeys(first + 10, count - 10); break;
          default: fixbyname(first, count, f); break;
        }
      } else {
        const int P = -code, m = (P - 1) / 20 + 1;
        if (molecp.MolPhase(m) != kp) continue;
        const int first = molecp.PosParFirst(P), count = molecp.PosParCount(P);
        // A position has one first key, three angles and three translations, 7 in all; TLS adds 6
        // + 6 + 9 = 21 to make 28.
        const int basic = molecp.MolTls(m) > 0 ? 28 : 7;
        switch (f.FixedCode) {
          case 1: clearkeys(first, count); break;
          case 2: clearkeys(first + 4, 3); break;
          case 3: case 4: if (molecp.MolTls(m) > 0) clearkeys(first + 7, 21); break;
          case 5: clearkeys(first + basic, count - basic); break;
          default: fixbyname(first, count, f); break;
        }
      }
    }
  }
}

}  // namespace

int polardirections(int isw, bool* polar) {
  const int kp = metrics.KPhase;
  // At most 3 rows stay in use; each operator appends three below them.
  float a[6 * 3] = {}, b[6] = {};
  int r = 0;
  for (int j = 1; j <= symm.NSymm; ++j) {
    for (int row = 1; row <= 3; ++row)
      for (int c = 1; c <= 3; ++c) {
        // Column 1 is z: the elimination tries z first, then y, then x.
        const int dir = 4 - c;
        a[(c - 1) * 6 + r + row - 1] = symm.SymmRot3(row, dir, j, isw, kp) - (row == dir ? 1.f : 0.f);
      }
    triangl(a, b, 6, 3);
    r = 0;
    for (int i = 1; i <= 6; ++i)
      for (int c = 1; c <= 3; ++c)
        if (std::fabs(a[(c - 1) * 6 + i - 1]) > polartol) {
          r = i;
          break;
        }
    if (r > 2) return 3;
  }
  polar[0] = polar[1] = polar[2] = true;
  // The first nonzero entry of a row is its pivot, and that direction counts as fixed. If a row
  // links x and z, z is the pivot because it is column 1, so x may stay polar.
  for (int i = 1; i <= r; ++i)
    for (int c = 1; c <= 3; ++c)
      if (std::fabs(a[(c - 1) * 6 + i - 1]) > polartol) {
        polar[3 - c] = false;
        break;
      }
  return r;
}

void setatkeys(int i1, int i2, int a1, int a2, int satkey) {
  const int ndim = modul.NDim, ndimi = modul.NDimI;
  for (int i = i1; i <= i2; ++i) {
    const int first = cm4.AtParFirst(i), count = cm4.AtParCount(i);
    if (i < a1 || i > a2 || cm4.Ai(i) == 0.f) {
      clearkeys(first, count);
      continue;
    }
    clearkeys(first + 1, 9);
    if (mainreflections()) {
      // Number of keys after the first, by displacement order: 3 coordinates, then 1 isotropic or
      // 6 anisotropic terms, and 10, 15, 21 and 28 more for the higher orders. Order 3 gives 3 + 6
      // + 10 = 19.
      static const int nbasic[7] = {3, 4, 9, 19, 34, 55, 83};
      const int order = std::clamp(cm4.AdpType(i), 0, 6);
      setrange(first + 1, std::min(nbasic[order], count - 1), 1);
    } else {
      keys.Key(first) = 0;
    }
    int ends[10];
    atomends(i, ends);
    if (ndim < 4 && cm4.MultOrder(i) >= 1 && baskeys.MultipoleModel != 0) {
      // "Pc" and P00 keep their keys.
      const int pc = first + ends[0];
      keys.Key(pc + 1) = keys.Key(pc + 2) = 1;
      if (cm4.MultOrder(i) >= 2) {
        keys.Key(pc + 3) = 1;
        // Key pc + 4 is stepped over. The run from pc + 5 stops just before first + ends[1], where
        // the next group starts.
        setrange(pc + 5, ends[1] - ends[0] - 5, 1);
      }
    }
    if (ndim < 4) continue;
    const int nkinds = cm4.AdpType(i) == 0 ? 3 : std::min(cm4.AdpType(i) + 1, MaxModKind);
    bool waves = false;
    for (int kind = 1; kind <= nkinds; ++kind) {
      const int nw = cm4.NWave(i, kind);
      if (nw <= 0) continue;
      waves = true;
      const int n = anhk.RankComp(kind);
      // The group of kind 1 opens with one extra key before its waves; it is stepped over and
      // keeps its value.
      int k = first + ends[kind] + (kind == 1 ? 1 : 0);
      int nset = nw;
      // The last waves of a crenel or sawtooth hold the function's own parameters.
      if (satkey == 1 && kind <= 2 && cm4.ModFun(i, kind) >= 1) nset = std::max(nw - ndimi, 0);
      // A wave has n sine and n cosine terms. With n = 3, nw = 2, ndimi = 1 and a special
      // function, satkey 1 reaches one wave, 6 keys, and leaves the last 6 as they were; satkey 0
      // clears all 12.
      setrange(k, 2 * n * nset, satkey);
    }
    for (int kind = nkinds + 1; kind <= MaxModKind; ++kind)
      if (cm4.NWave(i, kind) > 0) waves = true;
    // The phason key exists only if ends[9] lies beyond ends[8]. A phason of exactly 0 stays fixed
    // even when satkey is 1.
    if (waves && ends[9] > ends[8]) keys.Key(first + ends[8]) = cm4.Phason(i) == 0.f ? 0 : satkey;
  }
}

void setmolkeys(int m1, int m2, int ma, int mb, int satkey) {
  const int ndimi = modul.NDimI;
  for (int m = m1; m <= m2; ++m) {
    const int model = firstmodelatom(m);
    if (m < ma || m > mb) {
      // The loop runs to MaxMolec, not to NMolPos(m), so position slots not in use are cleared
      // too.
      for (int p = 1; p <= MaxMolec; ++p) {
        const int P = 20 * (m - 1) + p;
        clearkeys(molecp.PosParFirst(P), molecp.PosParCount(P));
      }
      for (int i = model; i < model + molecp.NMolAt(m); ++i) clearkeys(cm4.AtParFirst(i), cm4.AtParCount(i));
      continue;
    }
    // The same range is passed twice, so no model atom is shut out by its place; those with Ai at
    // 0 still get key 0.
    if (molecp.NMolAt(m) >= 1) setatkeys(model, model + molecp.NMolAt(m) - 1, model, model + molecp.NMolAt(m) - 1, satkey);
    const bool tls = molecp.MolTls(m) > 0;
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int P = 20 * (m - 1) + p;
      const int first = molecp.PosParFirst(P), count = molecp.PosParCount(P);
      if (molecp.PosAi(P) <= 0.f) {
        clearkeys(first, count);
        continue;
      }
      if (mainreflections()) {
        // The translations are released only if no reference atom is named; otherwise they keep
        // the 0 set here.
        clearkeys(first + 1, 6);
        setrange(first + 1, 3, 1);
        if (usedpart(molecp.PosRefAtom(P)).empty()) setrange(first + 4, 3, 1);
        if (tls) {
          setrange(first + 7, 20, 1);
          // Diffraction data do not determine the trace of S, so the last of its nine elements is
          // held. The S waves below follow the same rule at each ninth term.
          keys.Key(first + 27) = 0;
        }
      } else {
        keys.Key(first) = 0;
      }
      const int nocc = molecp.PosNOcc(P), npos = molecp.PosNPos(P), ntls = molecp.PosNTls(P);
      if (modul.NDim == 3 || (nocc == 0 && npos == 0 && ntls == 0)) continue;
      int occset = nocc, posset = npos, tlsset = ntls;
      // Waves that carry the parameters of a special function are left out from the end. For pf =
      // 5 that is (5 - 1) % 3 + 1 = 2 waves.
      if (molecp.PosOccFun(P) >= 1) occset = std::max(occset - ndimi, 0);
      const int pf = molecp.PosPosFun(P);
      if (pf >= 1 && pf <= 6) posset = std::max(posset - ((pf - 1) % 3 + 1), 0);
      if (molecp.PosAdpFun(P) >= 1) tlsset = std::max(tlsset - 1, 0);
      int k = first + (tls ? 28 : 7);
      if (nocc > 0) {
        setrange(k + 1, 2 * occset, satkey);
        // k moves on by the full wave counts, because withheld waves still have places in the
        // block. With TLS, nocc = 1, npos = 2 and ntls = 1, k goes from first + 28 to + 31, + 55
        // and finally + 97, the phason key.
        k += 2 * nocc + 1;
      }
      setrange(k, 6 * posset, satkey);
      k += 6 * npos;
      setrange(k, 6 * posset, satkey);
      k += 6 * npos;
      setrange(k, 12 * tlsset, satkey);
      k += 12 * ntls;
      setrange(k, 12 * tlsset, satkey);
      k += 12 * ntls;
      for (int t = 1; t <= 18 * tlsset; ++t) keys.Key(k + t - 1) = t % 9 == 0 ? 0 : satkey;
      k += 18 * ntls;
      if (k < first + count) keys.Key(k) = molecp.PosPhason(P) == 0.f ? 0 : satkey;
    }
  }
}

void setkeys() {
  const int nsc = scal.FracBase;
  clearkeys(1, nsc);
  clearkeys(KiExtFirst, KiAnomFirst - KiExtFirst);
  // A Le Bail fit has no model intensities to scale: its scale stays fixed, or it would make
  // the matrix singular with the intensities.
  const bool lebail = baskeys.PowderData != 0 && cmdref.IntValue(RefDoLeBail) != 0;
  // A scale of exactly 0 stays fixed.
  if (mainreflections() && !lebail)
    for (int k = 1; k <= nsc; ++k)
      if (scal.Scale(k) != 0.f) keys.Key(k) = 1;
  if (lebail) clearkeys(nsc + 1, scal.MaxSc - nsc);
  const int iext = cmdref.IntValue(RefIExt), itypex = cmdref.IntValue(RefITypeX);
  if (iext > 0) {
    for (int j = 1; j <= std::max(atomy.NRad, 1); ++j) {
      // Blocks are 12 keys long and base + 1 is the first key of block j. For j = 2, itypex 3 and
      // iext 1, base is KiExtFirst + 11, and keys base + 1 and base + 7 are released.
      const int base = KiExtFirst - 1 + 12 * (j - 1);
      setrange(base + (itypex < 2 ? 7 : 1), iext == 1 ? 1 : 6, 1);
      if (itypex == 3) keys.Key(base + 7) = 1;
    }
  }
  const int satkey = selsat() != 0 ? 1 : 0;
  const int selcomp = cmdref.IntValue(RefSelComp);
  for (int f = 1; f <= metrics.NPhase; ++f) {
    restorephase(f);
    if (cm4.NAtIndLen > 0 || molecp.NMolec > 0) {
      const int offset = cm4.NAtIndFr, count = cm4.NAtIndLen;
      const int moffset = molecp.NMolecFr, mcount = molecp.NMolecLen;
      int a1 = offset + 1, a2 = offset + count, ma = moffset + 1, mb = moffset + mcount;
      // "selcomp" 4, the common part, keys the whole phase.
      if (comp.NComp > 1 && selcomp >= 1 && selcomp <= 3) {
        // The atoms of a phase lie part after part, so the earlier parts are counted off. With
        // offset 0, parts of 10 and 6 atoms and selcomp 2, a1..a2 is 11..16.
        int before = 0, mbefore = 0;
        for (int p = 1; p < selcomp && p <= MaxComp; ++p) {
          before += cm4.NAtIndPart(p);
          mbefore += molecp.NMolecPart(p);
        }
        a1 = offset + before + 1;
        a2 = offset + before + cm4.NAtIndPart(selcomp);
        ma = moffset + mbefore + 1;
        mb = moffset + mbefore + molecp.NMolecPart(selcomp);
      }
      setatkeys(offset + 1, offset + count, a1, a2, satkey);
      if (mcount > 0) setmolkeys(moffset + 1, moffset + mcount, ma, mb, satkey);
      // This must follow the automatic keys, which would release the anchor's coordinates again.
      if (symm.ICentro != 1 && !fixorigin(a1, a2, ma, mb)) return;
      if (!fixx4origin()) return;
    }
    // The fixed values are written while the displacement parameters are in U, so the phase is
    // switched before the commands and back after them. The two calls belong together: a return
    // between them would leave the phase in U.
    const bool inu = label.ParLabel(8)[0] == 'U' && !drzje.Fixed.empty();
    if (inu) {
      if (setkeyshooks.switchbetau == nullptr) {
        fechybne(-1.f, -1.f, "\"em40switchbetau\" is not built yet", "", 0, 2);
        units.ErrFlag = 1;
        return;
      }
      setkeyshooks.switchbetau(0, 0);
    }
    fixedcommands();
    if (inu) setkeyshooks.switchbetau(1, 0);
  }
}

}  // namespace vorn
