/*
 * Applies the operations held in trma to chosen atoms and molecule positions of the current phase.
 * The entries gather an atom list and a list of position flags and hand both to run, which first
 * tests wave maps and array limits, then changes atoms through em40trat and positions through
 * em40trmol. WaveSetup fills trma.TrWaveMap, which em40trat reads, so the map for an atom's part
 * has to be made before that atom is changed. Copies of atoms go directly behind their source,
 * copies of positions to the end of their molecule.
 */
#include "editm40/transform/em40tr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/waves.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/editm40.h"
#include "editm40/transform/em40trat.h"
#include "editm40/transform/readtr.h"
#include "editm40/records/setmolname.h"
#include "editm40/transform/em40trmol.h"
#include "editm40/trma.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// Rounded inverse of the internal block of every operation for one composite part, and the
// first wave whose map is not made yet.
struct WaveSetup {
  int part = 0;
  int firstfree = 1;
  std::vector<int> rint;  // d x d by columns per operation

  // TrWaveMap has no index for the part, so a change of part starts the maps again from wave 1.
  void make(int p, int nk) {
    const int d = modul.NDimI, n = modul.NDim;
    part = p;
    firstfree = 1;
    rint.assign(static_cast<std::size_t>(d * d * nk), 0);
    for (int k = 1; k <= nk; ++k) {
      float b[9], bi[9], det = 0.f;
      // TrMat is stored by columns; the first three columns and rows are skipped. With n 4 and d 1
      // the index is 3 * 4 + 3 + 1 = 16, the last element of the 4 x 4 matrix.
      for (int c = 0; c < d; ++c)
        for (int r = 0; r < d; ++r) b[c * d + r] = trma.TrMat((3 + c) * n + 3 + r + 1, k, p);
      matinv(b, bi, det, d);
      for (int i = 0; i < d * d; ++i)
        rint[static_cast<std::size_t>((k - 1) * d * d + i)] = static_cast<int>(std::lround(bi[i]));
    }
  }
  // Maps the waves firstfree..upto of every operation; false when one has no counterpart.
  bool map(int upto, int nk) {
    const int d = modul.NDimI, kph = metrics.KPhase;
    for (int n = firstfree; n <= upto; ++n)
      for (int k = 1; k <= nk; ++k) {
        // c is the wave's integer vector multiplied by the inverse block, that is, the vector the
        // image wave must have.
        int c[3] = {};
        for (int j = 0; j < d; ++j)
          for (int i = 0; i < d; ++i)
            c[j] += waves.KWave(i + 1, n, kph) * rint[static_cast<std::size_t>((k - 1) * d * d + j * d + i)];
        int found = 0;
        // The first wave with the same or the opposite vector is taken. A negative number marks
        // the opposite one, for which em40trat reverses the sign of the sine part: with an
        // internal block of -1, vector 1 becomes -1 and wave 1 maps to -1.
        for (int m = 1; m <= MaxWave && found == 0; ++m) {
          bool plus = true, minus = true;
          for (int j = 0; j < d; ++j) {
            plus = plus && c[j] == waves.KWave(j + 1, m, kph);
            minus = minus && c[j] == -waves.KWave(j + 1, m, kph);
          }
          if (plus) found = m;
          else if (minus) found = -m;
        }
        if (found == 0) return false;
        trma.TrWaveMap(n, k) = found;
      }
    // Waves already mapped are not searched again: after upto 4, a call with upto 2 does nothing
    // and one with 6 maps only 5 and 6.
    firstfree = std::max(firstfree, upto + 1);
    return true;
  }
};

int maxwaves(int i) {
  int m = 0;
  for (int kind = 1; kind <= MaxModKind; ++kind) m = std::max(m, cm4.NWave(i, kind));
  return m;
}

// Slots above 500 belong to the molecules' model atoms and are accepted here; below that, slots
// after NAtCalc are passed over.
bool takes(int i) { return i > 500 || i <= cm4.NAtCalc; }

// Only reports and sets ErrFlag; the caller has to return by itself.
void fail(const std::string& a, const std::string& b) {
  fechybne(-1.f, -1.f, a, b, 0, 2);
  units.ErrFlag = 1;
}

// Model atoms are stored molecule after molecule from slot 501: if the first two take 12 and 8
// slots, the third starts at 521.
int firstmodelatom(int m) {
  int s = 501;
  for (int i = 1; i < m; ++i) s += molatoms(i);
  return s;
}

// Highest wave of a molecule's positions and of the first three kinds of its model atoms.
int molwaves(int m) {
  int w = 0;
  for (int j = 1; j <= molecp.NMolPos(m); ++j) {
    // Each molecule owns a stretch of 20 position slots, so position 2 of molecule 3 is slot 42.
    const int s = 20 * (m - 1) + j;
    w = std::max({w, molecp.PosNOcc(s), molecp.PosNPos(s), molecp.PosNTls(s)});
  }
  const int first = firstmodelatom(m);
  for (int i = first; i < first + molecp.NMolAt(m); ++i)
    for (int kind = 1; kind <= 3; ++kind) w = std::max(w, cm4.NWave(i, kind));
  return w;
}

// posflags: one per position of the current phase's molecules, in molecule order.
void run(const std::vector<int>& atoms, bool expand, const std::vector<bool>& posflags) {
  // A transformation uses operation 1 alone, however many are defined.
  const int nk = expand ? trma.NTrMat : 1;
  if (nk < 1) return;
  std::vector<int> visit;
  for (int i : atoms) {
    if (!takes(i)) continue;
    // An expansion has no place for copies of model atoms.
    if (expand && i > 500) continue;
    visit.push_back(i);
  }
  std::vector<int> mols;
  for (int m = 1; m <= molecp.NMolec; ++m)
    if (molecp.MolPhase(m) == metrics.KPhase) mols.push_back(m);
  auto flagged = [&](int m, int j) {
    std::size_t c = 0;
    for (int q : mols) {
      if (q == m) break;
      c += static_cast<std::size_t>(molecp.NMolPos(q));
    }
    c += static_cast<std::size_t>(j - 1);
    // An index past the end counts as not flagged, so an empty list leaves the molecule positions
    // alone.
    return c < posflags.size() && posflags[c];
  };
  // Everything that could stop the run is checked before anything changes.
  const char* cannot = "The transformation cannot be performed";
  if (modul.NDimI > 0) {
    WaveSetup ws;
    for (int i : visit) {
      // These passes only test: the maps are made again when the atoms are changed, in another
      // order.
      if (cm4.AtPart(i) != ws.part) ws.make(cm4.AtPart(i), nk);
      if (!ws.map(maxwaves(i), nk)) {
        fail("some of modulation waves are not defined", cannot);
        return;
      }
    }
    ws.part = 0;
    for (int m : mols) {
      if (molecp.MolPart(m) != ws.part) ws.make(molecp.MolPart(m), nk);
      if (!ws.map(molwaves(m), nk)) {
        fail("some of modulation waves are not defined", cannot);
        return;
      }
    }
  }
  int defs = 0;
  if (expand) {
    // 10 atoms under 4 operations need 40 new slots.
    const int added = static_cast<int>(visit.size()) * nk;
    if (cm4.NAtAll + added > MaxAtAll) {
      fail("the expansion would exceed the limit of " + std::to_string(MaxAtAll) + " atoms", cannot);
      return;
    }
    // An orthogonalised copy gets a definition of its own from em40copyortho, which takes the next
    // entry without a limit test, so the room is counted here.
    if (modul.NDimI > 0)
      for (int i : visit) defs += cm4.OrthoSel(i) > 0 ? nk : 0;
    for (int m : mols) {
      int n = 0;
      for (int j = 1; j <= molecp.NMolPos(m); ++j)
        if (flagged(m, j)) {
          ++n;
          if (molecp.PosOrthoSel(20 * (m - 1) + j) > 0) defs += nk;
        }
      if (molecp.NMolPos(m) + n * nk > MaxMolec) {
        fail("the expansion would exceed the limit of " + std::to_string(MaxMolec) +
                 " positions of the molecule " + std::string(usedpart(molecp.MolName(m))), cannot);
        return;
      }
    }
    if (ortho.NOrtho + defs > MaxOrtho) {
      fail("the expansion would exceed the limit of " + std::to_string(MaxOrtho) +
               " orthogonalisation definitions", cannot);
      return;
    }
  }

  const bool toharmonic = ortho.OrthoSwitch == 0 && !visit.empty();
  if (toharmonic) trortho(0);
  WaveSetup ws;
  // From the last slot down, so that copies never move an atom still to be visited.
  std::sort(visit.begin(), visit.end(), std::greater<int>());
  bool ok = true;
  for (int i : visit) {
    const int p = cm4.AtPart(i);
    if (modul.NDimI > 0) {
      if (p != ws.part) ws.make(p, nk);
      ws.map(maxwaves(i), nk);
    }
    if (!expand) {
      em40trat(i, i, p, 1);
    } else {
      // Each copy is put at i + 1 and pushes the earlier ones up, so counting down leaves
      // operations 1..nk in rising order. Operation 1 must also come last because em40trat then
      // renames the source: "Si1" gives "Si1c" and "Si1b" before it becomes "Si1a" itself.
      for (int k = nk; k >= 1; --k) {
        const int last = cm4.NAtAll;
        if (i < last) atsun(i + 1, last, i + 2);
        cm4.AtParCount(i + 1) = 0;
        // With no atom behind the source there is no following stretch of keys, so the new one
        // starts right after the source's: first 101 and count 10 give 111.
        if (i == last) cm4.AtParFirst(i + 1) = cm4.AtParFirst(i) + cm4.AtParCount(i);
        ++cm4.NAtIndPart(std::clamp(p, 1, MaxComp));
        ++cm4.NAtIndLen;
        ++cm4.NAtInd;
        ++cm4.NAtAll;
        ++cm4.NAtCalc;
        // The atoms of later phases have moved up one slot, and their offsets follow.
        for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q) ++cm4.NAtIndFrPhase(q);
        em40trat(i, i + 1, p, k);
      }
    }
    // A failure ends the loop without returning; the molecules and savephase are then skipped, but
    // the closing trortho call is still reached.
    if (units.ErrFlag != 0) {
      ok = false;
      break;
    }
  }
  // Molecule positions; the last part is forgotten so that the first molecule sets up.
  ws.part = 0;
  for (int m : mols) {
    if (!ok) break;
    // Taken before the loop, because an expansion raises NMolPos and its new positions must not be
    // expanded in turn.
    const int n = molecp.NMolPos(m);
    bool all = n > 0;
    for (int j = 1; j <= n; ++j) all = all && flagged(m, j);
    if (modul.NDimI > 0) {
      if (molecp.MolPart(m) != ws.part) ws.make(molecp.MolPart(m), nk);
      ws.map(molwaves(m), nk);
    }
    // The model atoms are shared by all positions: rephased once, when every position moves
    // in place.
    bool rephase = !expand && all;
    for (int j = 1; j <= n; ++j) {
      if (!flagged(m, j)) continue;
      const int s = 20 * (m - 1) + j;
      if (!expand) {
        em40trmol(s, s, molecp.MolPart(m), 1, rephase);
        rephase = false;
      } else {
        for (int k = 1; k <= nk; ++k) {
          // The next unused slot of the molecule: 24 for molecule 2 with 3 positions. NMolPos
          // grows only after em40trmol has filled it.
          const int t = 20 * (m - 1) + molecp.NMolPos(m) + 1;
          molecp.PosParCount(t) = 0;
          molecp.PosParFirst(t) = molecp.PosParFirst(t - 1) + molecp.PosParCount(t - 1);
          em40trmol(s, t, molecp.MolPart(m), k, false);
          ++molecp.NMolPos(m);
        }
      }
    }
  }
  if (ok) savephase();
  // Pairs with trortho(0) above and depends on the same flag, since OrthoSwitch may have changed
  // meanwhile.
  if (toharmonic) trortho(1);
}

// The range is cut to 1..MaxAtom, so callers may pass wider limits; a reversed range gives an
// empty list.
std::vector<int> phaseatoms(int i1, int i2) {
  std::vector<int> a;
  for (int i = std::max(i1, 1); i <= std::min(i2, MaxAtom); ++i)
    if (cm4.AtPhase(i) == metrics.KPhase) a.push_back(i);
  return a;
}

// Every position of the current phase's molecules.
std::vector<bool> allpositions() {
  std::size_t n = 0;
  for (int m = 1; m <= molecp.NMolec; ++m)
    if (molecp.MolPhase(m) == metrics.KPhase) n += static_cast<std::size_t>(molecp.NMolPos(m));
  return std::vector<bool>(n, true);
}

}  // namespace

void em40tr(int klic, int& ich) {
  ich = 0;
  readtr(klic, ich);
  if (ich != 0) return;
  // Negative means cancelled, 0 atoms, 1 molecule positions; other values take the whole phase.
  const int part = selpart(1);
  if (part < 0) {
    ich = 1;
    return;
  }
  std::vector<int> atoms;
  std::vector<bool> positions;
  if (part == 0) {
    int i1 = 0, i2 = 0;
    defgroup(i1, i2, 0);
    // No atom group leaves ich at 0, so the caller does not see it as a cancelled choice.
    if (i1 < 1) return;
    for (int i = i1; i <= i2; ++i)
      if (zakl.AtomSelected(i) && cm4.AtPhase(i) == metrics.KPhase) atoms.push_back(i);
  } else if (part == 1) {
    bool flags[MaxMolPos] = {};
    defmolgroup(flags, ich);
    if (ich != 0) return;
    positions.assign(flags, flags + zakl.NMolPosName);
  } else {
    for (int i = cm4.NAtIndFr + 1; i <= cm4.NAtIndFr + cm4.NAtIndLen; ++i) atoms.push_back(i);
    setmolname();
    // setmolname is called for its count, which sizes the list.
    positions.assign(static_cast<std::size_t>(zakl.NMolPosName), true);
  }
  run(atoms, klic != 0, positions);
}

void em40transatfromto(int i1, int i2, int& ich) {
  ich = 0;
  run(phaseatoms(i1, i2), false, {});
}

void em40expandatfromto(int i1, int i2, int& ich) {
  ich = 0;
  run(phaseatoms(i1, i2), true, {});
}

void em40transall(int& ich) {
  ich = 0;
  run(phaseatoms(1, cm4.NAtInd), false, allpositions());
}

void em40expandall(int& ich) {
  ich = 0;
  run(phaseatoms(1, cm4.NAtInd), true, allpositions());
}

}  // namespace vorn
