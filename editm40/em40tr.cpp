/*
 * Replaces atoms by their images under an operation, or inserts such images behind them, for the
 * atoms of the current phase. The four entry points differ in the range they collect and in
 * whether they expand; one common routine does the work. It first tests wave maps and table limits
 * for all atoms and changes the model after that. Internal parts of the operations are inverted to
 * find which wave each wave turns into, and that table is shared with the routine that transforms
 * a single atom.
 */
#include "editm40/em40tr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/addspec.h"
#include "crystal/cm4.h"
#include "crystal/molecp.h"
#include "crystal/ortho.h"
#include "crystal/phaseswitch.h"
#include "crystal/trortho.h"
#include "crystal/waves.h"
#include "editm40/em40trat.h"
#include "editm40/trma.h"
#include "platform/matinv.h"
#include "platform/messages.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/units.h"

namespace vorn {

namespace {

// Rounded inverse of the internal block of every operation for one composite part, and the
// first wave whose map is not made yet.
struct WaveSetup {
  int part = 0;
  int firstfree = 1;
  std::vector<int> rint;  // d x d by columns per operation

  // Has to run again when the composite part changes; it resets firstfree because the maps made so
  // far belong to the old part.
  void make(int p, int nk) {
    const int d = modul.NDimI, n = modul.NDim;
    part = p;
    firstfree = 1;
    rint.assign(static_cast<std::size_t>(d * d * nk), 0);
    for (int k = 1; k <= nk; ++k) {
      float b[9], bi[9], det = 0.f;
      for (int c = 0; c < d; ++c)
        for (int r = 0; r < d; ++r) b[c * d + r] = trma.TrMat((3 + c) * n + 3 + r + 1, k, p);
      matinv(b, bi, det, d);
      // Rounding takes off the float error, so that map() can compare whole numbers exactly.
      for (int i = 0; i < d * d; ++i)
        rint[static_cast<std::size_t>((k - 1) * d * d + i)] = static_cast<int>(std::lround(bi[i]));
    }
  }
  // Maps the waves firstfree..upto of every operation; false when one has no counterpart.
  bool map(int upto, int nk) {
    const int d = modul.NDimI, kph = metrics.KPhase;
    for (int n = firstfree; n <= upto; ++n)
      for (int k = 1; k <= nk; ++k) {
        int c[3] = {};
        // Row vector of the wave times the inverse block. With d = 1 and an internal part of -1,
        // wave vector 2 becomes -2; it matches the wave m with vector 2 and is stored as -m.
        for (int j = 0; j < d; ++j)
          for (int i = 0; i < d; ++i)
            c[j] += waves.KWave(i + 1, n, kph) * rint[static_cast<std::size_t>((k - 1) * d * d + j * d + i)];
        int found = 0;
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
    // Later atoms of the same part then need work only for waves beyond the highest one mapped so
    // far.
    firstfree = std::max(firstfree, upto + 1);
    return true;
  }
};

int maxwaves(int i) {
  int m = 0;
  for (int kind = 1; kind <= MaxModKind; ++kind) m = std::max(m, cm4.NWave(i, kind));
  return m;
}

// Model atoms of molecules lie above slot 500; below that, slots past NAtCalc are left out.
bool takes(int i) { return i > 500 || i <= cm4.NAtCalc; }

void fail(const std::string& a, const std::string& b) {
  fechybne(-1.f, -1.f, a, b, 0, 2);
  units.ErrFlag = 1;
}

void run(const std::vector<int>& atoms, bool expand, bool positions) {
  // A plain transformation uses operation 1 alone, however many are defined.
  const int nk = expand ? trma.NTrMat : 1;
  if (nk < 1) return;
  if (positions) {
    fail("the transformation of molecule positions is not built yet", "");
    return;
  }
  std::vector<int> visit;
  for (int i : atoms) {
    if (!takes(i)) continue;
    // An expansion has no place for copies of model atoms.
    if (expand && i > 500) continue;
    visit.push_back(i);
  }
  // Everything that could stop the run is checked before anything changes.
  if (modul.NDimI > 0) {
    WaveSetup ws;
    for (int i : visit) {
      if (cm4.AtPart(i) != ws.part) ws.make(cm4.AtPart(i), nk);
      if (!ws.map(maxwaves(i), nk)) {
        fail("some of modulation waves are not defined", "The transformation cannot be performed");
        return;
      }
    }
  }
  if (expand) {
    // 3 atoms under 4 operations need 12 new slots.
    const int added = static_cast<int>(visit.size()) * nk;
    if (cm4.NAtAll + added > MaxAtAll) {
      fail("the expansion would exceed the limit of " + std::to_string(MaxAtAll) + " atoms",
           "The transformation cannot be performed");
      return;
    }
    // Each copy of an atom with an orthogonalisation selection is counted as one more definition.
    int defs = 0;
    if (modul.NDimI > 0)
      for (int i : visit) defs += cm4.OrthoSel(i) > 0 ? nk : 0;
    if (ortho.NOrtho + defs > MaxOrtho) {
      fail("the expansion would exceed the limit of " + std::to_string(MaxOrtho) +
               " orthogonalisation definitions", "The transformation cannot be performed");
      return;
    }
  }

  // Taken once before the loop, so that the two trortho calls come as a pair, even after a failure
  // inside the loop.
  const bool toharmonic = ortho.OrthoSwitch == 0;
  if (toharmonic) trortho(0);
  WaveSetup ws;
  // From the last slot down, so that copies never move an atom still to be visited.
  std::sort(visit.begin(), visit.end(), std::greater<int>());
  bool ok = true;
  for (int i : visit) {
    const int p = cm4.AtPart(i);
    if (modul.NDimI > 0) {
      // The wave map has no index for the part, and the test pass left it as its last atoms needed
      // it; it is made again whenever the part changes.
      if (p != ws.part) ws.make(p, nk);
      ws.map(maxwaves(i), nk);
    }
    if (!expand) {
      em40trat(i, i, p, 1);
    } else {
      // Copies go in at i + 1 and push earlier ones up, so counting down leaves them in rising
      // order: for nk = 3 the slots read i,3, then i,2,3, then i,1,2,3.
      for (int k = nk; k >= 1; --k) {
        const int last = cm4.NAtAll;
        if (i < last) atsun(i + 1, last, i + 2);
        cm4.AtParCount(i + 1) = 0;
        // With nothing behind the atom, no block was shifted, so the start of the new parameters
        // is set here, right after those of atom i.
        if (i == last) cm4.AtParFirst(i + 1) = cm4.AtParFirst(i) + cm4.AtParCount(i);
        ++cm4.NAtIndPart(std::clamp(p, 1, MaxComp));
        ++cm4.NAtIndLen;
        ++cm4.NAtInd;
        ++cm4.NAtAll;
        ++cm4.NAtCalc;
        // The atoms of later phases have moved up by one slot.
        for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q) ++cm4.NAtIndFrPhase(q);
        em40trat(i, i + 1, p, k);
      }
    }
    if (units.ErrFlag != 0) {
      ok = false;
      break;
    }
  }
  if (ok) savephase();
  if (toharmonic) trortho(1);
}

std::vector<int> phaseatoms(int i1, int i2) {
  std::vector<int> a;
  // The range is cut to valid slots; an empty or reversed one gives an empty list and changes no
  // atom.
  for (int i = std::max(i1, 1); i <= std::min(i2, MaxAtom); ++i)
    if (cm4.AtPhase(i) == metrics.KPhase) a.push_back(i);
  return a;
}

bool phasepositions() {
  for (int m = 1; m <= molecp.NMolec; ++m)
    if (molecp.MolPhase(m) == metrics.KPhase && molecp.NMolPos(m) > 0) return true;
  return false;
}

}  // namespace

void em40transatfromto(int i1, int i2, int& ich) {
  ich = 0;
  run(phaseatoms(i1, i2), false, false);
}

void em40expandatfromto(int i1, int i2, int& ich) {
  ich = 0;
  run(phaseatoms(i1, i2), true, false);
}

void em40transall(int& ich) {
  ich = 0;
  // The range ends with the independent atoms; the model atoms of molecules are reached through an
  // explicit range.
  run(phaseatoms(1, cm4.NAtInd), false, phasepositions());
}

void em40expandall(int& ich) {
  ich = 0;
  run(phaseatoms(1, cm4.NAtInd), true, phasepositions());
}

}  // namespace vorn
