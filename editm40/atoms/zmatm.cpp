/*
 * Turns chosen atoms of rigid molecules of the current phase into independent atoms of the atomic
 * part. The two entry points, one with dialogs and one taking whole molecules, build two parallel
 * lists, molecules and their chosen model slots, and hand them to one routine that does the
 * change. That routine works in place on the shared atom, molecule and key tables: it marks slots,
 * moves the freed atoms, closes the gaps and then has the generated atoms rebuilt. The order
 * matters, because slot numbers are computed from counts that later steps change.
 */
#include "editm40/atoms/zmatm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/setmol.h"
#include "crystal/modulation/setor.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/waves.h"
#include "editm40/records/atsave.h"
#include "editm40/atoms/mergat.h"
#include "editm40/atoms/zmgroup.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// First s.u. of the sine and cosine amplitudes of wave k of kind 2..7 of atom i.
float* sinsu(int kind, int k, int i) {
  // Kind 1 has no case and would fall into the default meant for kind 7, so callers start at kind
  // 2. The caller steps on from the returned address through all components of the wave.
  switch (kind) {
    case 2: return &csm4.sPosSin(1, k, i);
    case 3: return &csm4.sAdpSin(1, k, i);
    case 4: return &csm4.sC3Sin(1, k, i);
    case 5: return &csm4.sD4Sin(1, k, i);
    case 6: return &csm4.sE5Sin(1, k, i);
    default: return &csm4.sF6Sin(1, k, i);
  }
}
float* cossu(int kind, int k, int i) {
  switch (kind) {
    case 2: return &csm4.sPosCos(1, k, i);
    case 3: return &csm4.sAdpCos(1, k, i);
    case 4: return &csm4.sC3Cos(1, k, i);
    case 5: return &csm4.sD4Cos(1, k, i);
    case 6: return &csm4.sE5Cos(1, k, i);
    default: return &csm4.sF6Cos(1, k, i);
  }
}

// s sin + c cos keeps its value when the argument grows by phi.
void turn(float& s, float& c, float& ss, float& sc, float phi) {
  // Both new amplitudes need both old ones, hence the temporaries. With phi = pi/2, s = 1 and c =
  // 0 become s = 0 and c = -1, and -cos(x + pi/2) is again sin x. The s.u. are combined as
  // squares, without a correlation term.
  const float cp = std::cos(phi), sp = std::sin(phi);
  const float s1 = s * cp + c * sp, c1 = c * cp - s * sp;
  const float ss1 = std::sqrt(sc * sc * sp * sp + ss * ss * cp * cp);
  const float sc1 = std::sqrt(sc * sc * cp * cp + ss * ss * sp * sp);
  s = s1;
  c = c1;
  ss = ss1;
  sc = sc1;
}

// Generated atom of position p and molecular slot k of molecule m.
int generatedslot(int m, int p, int k) {
  // Valid only while NAtInd and the molecule counts are still those the generated atoms were laid
  // out with. With 10 independent atoms and a first molecule of 6 atoms in 2 positions, the first
  // atom of molecule 2 is at 10 + 12 + 1 = 23.
  int base = cm4.NAtInd;
  for (int q = 1; q < m; ++q) base += molecp.NMolPos(q) * molatoms(q);
  return base + (p - 1) * molatoms(m) + (k - molfirstslot(m) + 1);
}

// Key records of the atomic and the molecular part laid out again in slot order from their
// own keys (moves carry the records' indices, not the keys).
void relayoutkeys() {
  struct Rec {
    int slot;
    std::vector<int> k;
  };
  // All records are copied out before the first one is written back, since old and new places
  // overlap in the same key array.
  std::vector<Rec> recs;
  auto take = [&](int i) {
    const int f = cm4.AtParFirst(i), n = std::max(cm4.AtParCount(i), 0);
    recs.push_back({i, n > 0 ? std::vector<int>(&keys.Key(f), &keys.Key(f) + n) : std::vector<int>()});
  };
  for (int i = 1; i <= cm4.NAtInd; ++i) take(i);
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i) take(i);
  // One past the highest key in use, taken over independent, generated and molecular atoms alike,
  // so NAtAll must still count the old generated atoms here.
  int last = KeyAtomFirst;
  for (int i = 1; i <= cm4.NAtAll; ++i) last = std::max(last, cm4.AtParFirst(i) + cm4.AtParCount(i));
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i) last = std::max(last, cm4.AtParFirst(i) + cm4.AtParCount(i));
  for (int k = KeyAtomFirst; k < last && k <= MaxKeys; ++k) keys.Key(k) = 0;
  int next = KeyAtomFirst;
  bool mol = false;
  for (const Rec& r : recs) {
    // Independent slots come first in recs, so this fires once, at the first molecular atom. It
    // closes the independent range and leaves the generated range empty, its last index being one
    // below its first.
    if (r.slot > 500 && !mol) {
      mol = true;
      cm4.KeyIndLast = next - 1;
      cm4.KeyGenFirst = next;
      cm4.KeyGenLast = next - 1;
      cm4.KeyMolAtFirst = next;
    }
    int size = static_cast<int>(r.k.size());
    if (r.slot <= 500) {
      // A freed atom had the record of a generated one: sized now from its descriptors.
      int nw[MaxModKind], ends[10];
      for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(r.slot, k);
      atomkeygroups(cm4.AdpType(r.slot), cm4.AdpExtra(r.slot), cm4.MultOrder(r.slot), nw, ends);
      size = ends[9];
    }
    cm4.AtParFirst(r.slot) = next;
    cm4.AtParCount(r.slot) = size;
    // Keys beyond the old record start at zero: a record of 4 keys that now needs 10 gets six
    // zeros.
    for (int e = 0; e < size; ++e) keys.Key(next++) = e < static_cast<int>(r.k.size()) ? r.k[static_cast<std::size_t>(e)] : 0;
  }
  // Without molecular atoms the switch in the loop did not happen, so the same limits are set
  // here.
  if (!mol) {
    cm4.KeyIndLast = next - 1;
    cm4.KeyGenFirst = next;
    cm4.KeyGenLast = next - 1;
    cm4.KeyMolAtFirst = next;
  }
  cm4.KeyMolAtLast = next - 1;
  // The generated atoms get their records again from setmol.
  for (int i = cm4.NAtInd + 1; i <= cm4.NAtAll; ++i) {
    cm4.AtParFirst(i) = cm4.KeyGenFirst;
    cm4.AtParCount(i) = 0;
  }
}

// The chosen model atoms of the molecules mols made independent atoms.
void zmatmapply(const std::vector<int>& mols, const std::vector<std::vector<int>>& chosen, int& ich);

}  // namespace

void zmatmrephase(int i, const float* d) {
  const int ph = std::max(metrics.KPhase, 1);
  const int ni = modul.NDimI;
  // Phase in radians that wave n gains for the shift d; an index of 1 and a shift of 0.25 give
  // pi/2.
  auto phase = [&](int n) {
    float a = 0.f;
    for (int j = 1; j <= ni; ++j) a += static_cast<float>(waves.KWave(j, n, ph)) * d[j - 1];
    return kTwoPiF * a;
  };
  // Occupation: the harmonic waves turn, a crenel's centres move.
  const int no = cm4.NWave(i, 1);
  const bool crenel = cm4.ModFun(i, 1) != 0;
  for (int n = 1; n <= no; ++n) {
    // With a crenel the last NDimI occupation waves hold its centre, one coordinate each, and not
    // amplitudes. For 3 waves and NDimI = 1, wave 3 is moved by d[0] while waves 1 and 2 turn.
    if (crenel && n > no - ni) {
      cm4.OccSin(n, i) += d[n - (no - ni) - 1];
      continue;
    }
    turn(cm4.OccSin(n, i), cm4.OccCos(n, i), csm4.sOccSin(n, i), csm4.sOccCos(n, i), phase(n));
  }
  for (int kind = 2; kind <= MaxModKind; ++kind) {
    const int nw = cm4.NWave(i, kind), nc = anhk.RankComp(kind);
    for (int n = 1; n <= nw; ++n) {
      // With a special position function the last wave keeps a centre in its first cosine term,
      // which is shifted like a coordinate instead of being turned.
      if (kind == 2 && n == nw && cm4.ModFun(i, 2) != 0) {
        cm4.PosCos(1, n, i) += d[0];
        continue;
      }
      const float phi = phase(n);
      float *s = cm4.WaveSin(kind, n, i), *c = cm4.WaveCos(kind, n, i);
      float *ss = sinsu(kind, n, i), *sc = cossu(kind, n, i);
      for (int e = 0; e < nc; ++e) turn(s[e], c[e], ss[e], sc[e], phi);
    }
  }
}

void zmatm(int& ich) {
  ich = 0;
  const int m1 = molecp.NMolecFr + 1, m2 = molecp.NMolecFr + molecp.NMolecLen;
  if (m2 < m1) {
    ich = 1;
    return;
  }
  std::vector<int> mols;
  // A single molecule is taken without asking.
  if (m2 == m1) {
    mols.push_back(m1);
  } else {
    std::vector<std::string> names;
    for (int m = m1; m <= m2; ++m) names.push_back(molecp.MolName(m));
    std::unique_ptr<bool[]> sel(new bool[names.size()]());
    const int types[1] = {0};
    int c = 0;
    selatoms("Select molecule", names.data(), sel.get(), types, static_cast<int>(names.size()), 1, c);
    if (c != 0) {
      ich = 1;
      return;
    }
    for (int m = m1; m <= m2; ++m)
      if (sel[static_cast<std::size_t>(m - m1)]) mols.push_back(m);
  }
  // Every molecule's atoms are asked for before anything changes, so that a cancel in a later
  // molecule leaves the model as it was.
  std::vector<std::vector<int>> chosen;
  for (int m : mols) {
    const int s = molfirstslot(m), n = molecp.NMolAt(m);
    std::vector<std::string> names;
    std::vector<int> types;
    for (int k = 0; k < n; ++k) {
      names.push_back(cm4.Atom(s + k));
      types.push_back(cm4.AtType(s + k));
    }
    std::unique_ptr<bool[]> sel(new bool[static_cast<std::size_t>(std::max(n, 1))]());
    int c = 0;
    selatoms("Select atoms from molecular part " + std::string(usedpart(molecp.MolName(m))), names.data(), sel.get(),
             types.data(), n, 1, c);
    if (c != 0) {
      ich = 1;
      return;
    }
    std::vector<int> k;
    for (int a = 0; a < n; ++a)
      if (sel[static_cast<std::size_t>(a)]) k.push_back(s + a);
    chosen.push_back(k);
  }
  zmatmapply(mols, chosen, ich);
}

void zmatmall(int& ich) {
  ich = 0;
  const int m1 = molecp.NMolecFr + 1, m2 = molecp.NMolecFr + molecp.NMolecLen;
  // Without a molecule in the phase nothing is touched and ich is 1.
  if (m2 < m1) {
    ich = 1;
    return;
  }
  std::vector<int> mols;
  std::vector<std::vector<int>> chosen;
  for (int m = m1; m <= m2; ++m) {
    mols.push_back(m);
    const int s = molfirstslot(m);
    std::vector<int> k;
    for (int a = 0; a < molecp.NMolAt(m); ++a) k.push_back(s + a);
    chosen.push_back(k);
  }
  zmatmapply(mols, chosen, ich);
}

namespace {

void zmatmapply(const std::vector<int>& mols, const std::vector<std::vector<int>>& chosen, int& ich) {
  // Each chosen model atom yields one independent atom per position and per copy: 3 atoms in 2
  // positions with one copy add 6. The second test keeps slot MaxAtom free, which is needed below
  // as a buffer. Both tests come before any change, so a refusal leaves the model as it was.
  int count = cm4.NAtInd;
  for (std::size_t q = 0; q < mols.size(); ++q)
    count += static_cast<int>(chosen[q].size()) * molecp.NMolPos(mols[q]) *
             std::max(1, molatoms(mols[q]) / std::max(molecp.NMolAt(mols[q]), 1));
  if (count > MaxAtAll || 500 + cm4.NAtMol >= MaxAtom) {
    fechybne(-1.f, -1.f, "the number of independent atoms would exceed the limit of 500", "", 0, 2);
    ich = 1;
    return;
  }
  trortho(0);
  for (std::size_t q = 0; q < mols.size(); ++q) {
    const int m = mols[q], n = molecp.NMolAt(m);
    const int copies = std::max(1, molatoms(m) / std::max(n, 1));
    for (int model : chosen[q])
      for (int c = 1; c <= copies; ++c) {
        // The copies follow one another in blocks of n slots: with n = 4, model slot 501 has its
        // second copy at 505.
        const int k = model + (c - 1) * n;
        // Type 0 marks the molecular slot for removal in the compaction below; the zero AtMolFlag
        // marks the generated atom to be moved.
        cm4.AtType(k) = 0;
        for (int p = 1; p <= molecp.NMolPos(m); ++p) {
          const int g = generatedslot(m, p, k);
          cm4.AtMolFlag(g) = 0;
          cm4.OrthoSel(g) = 0;
          float x4[3] = {0.f, 0.f, 0.f}, d[3] = {0.f, 0.f, 0.f};
          // The waves referred to the stored AtX4; they are turned to refer to the internal
          // coordinates of the atom's own position, so the modulation itself stays the same.
          qbyx(&cm4.AtX(1, g), x4, std::clamp(cm4.AtPart(g), 1, MaxComp));
          for (int j = 0; j < modul.NDimI && j < 3; ++j) d[j] = x4[j] - cm4.AtX4(j + 1, g);
          zmatmrephase(g, d);
        }
      }
  }
  // The freed atoms go behind the last atom of their composite part; the last slot of the
  // molecular part, beyond its atoms, holds one aside.
  const int spare = MaxAtom;
  for (int g = cm4.NAtInd + 1; g <= cm4.NAtAll; ++g) {
    if (cm4.AtMolFlag(g) != 0 || cm4.AtPhase(g) != metrics.KPhase) continue;
    const int part = std::clamp(cm4.AtPart(g), 1, 3);
    // First slot behind the atoms of this part. With target 8 and g 12, slots 8 to 11 move up to 9
    // to 12 and the atom goes into 8. Slots above g stay put, so the upward scan can go on while
    // the counts grow.
    int target = cm4.NAtIndFr + 1;
    for (int p = 1; p <= part; ++p) target += cm4.NAtIndPart(p);
    atcopy(g, spare);
    if (target < g) atsun(target, g - 1, target + 1);
    atcopy(spare, target);
    ++cm4.NAtIndPart(part);
    ++cm4.NAtInd;
    ++cm4.NAtIndLen;
    // One atom more in this phase pushes the start of each later phase up by one; entries of zero
    // are left alone.
    for (int ph = metrics.KPhase + 1; ph <= MaxPhase; ++ph)
      if (cm4.NAtIndFrPhase(ph) > 0) ++cm4.NAtIndFrPhase(ph);
  }
  // The molecular part without the marked slots.
  std::vector<int> kept(static_cast<std::size_t>(molecp.NMolec + 1), 0);
  // Copies and slot owners are recorded now, because molatoms depends on counts that are rewritten
  // after the compaction.
  std::vector<int> copiesof(static_cast<std::size_t>(molecp.NMolec + 1), 1);
  for (int m = 1; m <= molecp.NMolec; ++m)
    copiesof[static_cast<std::size_t>(m)] = std::max(1, molatoms(m) / std::max(molecp.NMolAt(m), 1));
  std::vector<int> owner;
  for (int m = 1; m <= molecp.NMolec; ++m)
    for (int k = 0; k < molatoms(m); ++k) owner.push_back(m);
  int to = 501;
  for (int i = 501; i <= 500 + cm4.NAtMol && i - 501 < static_cast<int>(owner.size()); ++i) {
    if (cm4.AtType(i) == 0) continue;
    ++kept[static_cast<std::size_t>(owner[static_cast<std::size_t>(i - 501)])];
    // The target is below the source, so no slot is overwritten before it has been read.
    if (to != i) atcopy(i, to);
    ++to;
  }
  cm4.NAtMol = to - 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    // Every copy loses the same atoms, so the division is exact: 6 atoms in 2 copies with 2 chosen
    // leave 8 slots, that is 4 per copy.
    const int left = kept[static_cast<std::size_t>(m)], c = copiesof[static_cast<std::size_t>(m)];
    molecp.NMolAt(m) = left / c;
    molecp.MolNAtAll(m) = c > 1 ? left : molecp.NMolAt(m);
  }
  // Needs the new NAtInd and NAtMol but still the old NAtAll, so it stands before NAtAll is cut
  // back.
  relayoutkeys();
  delmol();
  cm4.NAtMolLen = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m) cm4.NAtMolLen += molatoms(m);
  // The old generated atoms are dropped from the count before setmol builds them anew; NAtCalc
  // then follows the NAtAll it leaves.
  cm4.NAtAll = cm4.NAtInd;
  cm4.NAtCalc = cm4.NAtInd;
  savephase();
  setmol(0, 0);
  cm4.NAtCalc = cm4.NAtAll;
  trortho(1);
  int merged = 0;
  mergat(1, merged);
  setor(0, 0);
}

}  // namespace

}  // namespace vorn
