/*
 * Copies atom records between slots of the shared arrays cm4 and csm4, and builds on that to move
 * runs of atoms and to split wide sawtooth atoms. addspec walks the list, opens a gap behind each
 * atom it splits by shifting the tail with atsun, fills the gap field by field and at the end runs
 * specat. atsun is a loop over atcopy, so an array that atcopy leaves out does not move with the
 * atoms; XDist is one, and addspec shifts it itself. Slot numbers count from 1 and are taken as
 * the caller gives them.
 */
#include "crystal/atoms/addspec.h"

#include <algorithm>
#include <string>

#include "crystal/atoms.h"
#include "crystal/atoms/specat.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// n counts floats, not waves: callers multiply by the number of components, so two position waves
// are 6 values.
template <class A>
void copyvalues(A& arr, int i, int j, int n) {
  // The first n values of the atom's column: one atom's slice of a (components, waves, atom)
  // array is contiguous.
  const float* from = &arr(1, 1, i);
  float* to = &arr(1, 1, j);
  std::copy(from, from + n, to);
}

// Occupancy waves hold one value per wave and atom, so they are indexed (wave, atom) instead of
// going through copyvalues.
void copywaves1(Arr2Block<float, MaxWave, MaxAtom>& arr, int i, int j, int n) {
  for (int k = 1; k <= n; ++k) arr(k, j) = arr(k, i);
}

// A tensor of ncomp components with its s.u. and its nwave waves (and their s.u.).
template <class T, class ST, class W, class SW>
void copytensor(T& t, ST& st, W& sn, W& cs, SW& ssn, SW& scs, int ncomp, int nwave, int i, int j) {
  for (int k = 1; k <= ncomp; ++k) {
    t(k, j) = t(k, i);
    st(k, j) = st(k, i);
  }
  // The clamp keeps the count inside the atom's slice; 2 waves of a 6-component tensor give 12
  // values per array.
  const int n = ncomp * std::clamp(nwave, 0, MaxWave);
  copyvalues(sn, i, j, n);
  copyvalues(cs, i, j, n);
  copyvalues(ssn, i, j, n);
  copyvalues(scs, i, j, n);
}

}  // namespace

void atcopy(int i, int j) {
  // A copy onto itself would change nothing, and std::copy does not allow a destination that
  // begins inside its source range.
  if (i == j) return;
  Cm4& c = cm4;
  Csm4& s = csm4;
  c.Atom(j) = c.Atom(i);
  c.AtType(j) = c.AtType(i);
  c.AdpType(j) = c.AdpType(i);
  c.AdpExtra(j) = c.AdpExtra(i);
  c.MultOrder(j) = c.MultOrder(i);
  c.AtPart(j) = c.AtPart(i);
  c.AtPhase(j) = c.AtPhase(i);
  c.AtMolFlag(j) = c.AtMolFlag(i);
  c.OrthoSel(j) = c.OrthoSel(i);
  bool anywaves = false;
  for (int k = 1; k <= MaxModKind; ++k) {
    c.ModFun(j, k) = c.ModFun(i, k);
    c.NWave(j, k) = c.NWave(i, k);
    c.NWaveOrtho(j, k) = c.NWaveOrtho(i, k);
    anywaves = anywaves || c.NWave(i, k) > 0;
  }
  c.Ai(j) = c.Ai(i);
  s.sAi(j) = s.sAi(i);
  int n = std::clamp(c.NWave(i, 1), 0, MaxWave);
  // Without occupancy waves A0 is copied only in the multipole branch below; otherwise slot j
  // keeps its earlier value.
  if (n > 0) {
    c.A0(j) = c.A0(i);
    s.sA0(j) = s.sA0(i);
  }
  copywaves1(c.OccSin, i, j, n);
  copywaves1(c.OccCos, i, j, n);
  copywaves1(s.sOccSin, i, j, n);
  copywaves1(s.sOccCos, i, j, n);
  for (int k = 1; k <= 3; ++k) {
    c.AtX(k, j) = c.AtX(k, i);
    s.sAtX(k, j) = s.sAtX(k, i);
    c.AtX4(k, j) = c.AtX4(k, i);
  }
  n = std::clamp(c.NWave(i, 2), 0, MaxWave);
  copyvalues(c.PosSin, i, j, 3 * n);
  copyvalues(c.PosCos, i, j, 3 * n);
  copyvalues(s.sPosSin, i, j, 3 * n);
  copyvalues(s.sPosCos, i, j, 3 * n);
  // Each anharmonic rank needs the one below it.
  copytensor(c.Beta, s.sBeta, c.AdpSin, c.AdpCos, s.sAdpSin, s.sAdpCos, 6, c.NWave(i, 3), i, j);
  // AdpType 3 adds the 10 components of C3, 4 also the 15 of D4, and so on up to 6 with the 28 of
  // F6. The wave kind is one above the rank, so C3 takes its wave count from NWave(i, 4). Ranks
  // above the atom's own are left in slot j as they were.
  if (c.AdpType(i) > 2)
    copytensor(c.C3, s.sC3, c.C3Sin, c.C3Cos, s.sC3Sin, s.sC3Cos, 10, c.NWave(i, 4), i, j);
  if (c.AdpType(i) > 3)
    copytensor(c.D4, s.sD4, c.D4Sin, c.D4Cos, s.sD4Sin, s.sD4Cos, 15, c.NWave(i, 5), i, j);
  if (c.AdpType(i) > 4)
    copytensor(c.E5, s.sE5, c.E5Sin, c.E5Cos, s.sE5Sin, s.sE5Cos, 21, c.NWave(i, 6), i, j);
  if (c.AdpType(i) > 5)
    copytensor(c.F6, s.sF6, c.F6Sin, c.F6Cos, s.sF6Sin, s.sF6Cos, 28, c.NWave(i, 7), i, j);
  if (anywaves) {
    c.Phason(j) = c.Phason(i);
    s.sPhason(j) = s.sPhason(i);
  } else if (baskeys.MultipoleModel != 0) {
    // Kappa, KappaP and MultPop live in the storage of the (absent) waves.
    c.A0(j) = c.A0(i);
    s.sA0(j) = s.sA0(i);
    c.Phason(j) = c.Phason(i);
    s.sPhason(j) = s.sPhason(i);
    c.Kappa(j) = c.Kappa(i);
    c.KappaP(j) = c.KappaP(i);
    s.sKappa(j) = s.sKappa(i);
    s.sKappaP(j) = s.sKappaP(i);
    if (c.MultOrder(i) >= 3) {
      // Order 3 has 9 populations and order 8 has 64, which is also the cap for higher orders.
      const int npop = std::min(c.MultOrder(i) * c.MultOrder(i), 64);
      for (int k = 1; k <= npop; ++k) {
        c.MultPop(k, j) = c.MultPop(k, i);
        s.sMultPop(k, j) = s.sMultPop(k, i);
      }
    }
  }
  // The multipole local system and the free R of the atom.
  c.AtRfree(j) = c.AtRfree(i);
  s.sAtRfree(j) = s.sAtRfree(i);
  for (int k = 1; k <= 2; ++k) c.AtLocAtoms(k, j) = c.AtLocAtoms(k, i);
  c.AtLocAxes(j) = c.AtLocAxes(i);
  c.AtLocSign(j) = c.AtLocSign(i);
  c.AtLocPG(j) = c.AtLocPG(i);
  copyvalues(c.AtLocMat, i, j, 9);
  copyvalues(c.AtLocMatInv, i, j, 9);
  c.AtParCount(j) = c.AtParCount(i);
  c.AtParFirst(j) = c.AtParFirst(i);
}

void atsun(int first, int last, int target) {
  const int shift = target - first;
  // The direction matters when the runs overlap. Moving atoms 5..7 to 6 copies 7 to 8, then 6 to
  // 7, then 5 to 6; going upwards, atom 5 would overwrite 6 before 6 was moved. A run with last
  // below first copies nothing.
  if (first < target) {
    for (int k = last; k >= first; --k) atcopy(k, k + shift);
  } else {
    for (int k = first; k <= last; ++k) atcopy(k, k + shift);
  }
}

void addspec() {
  Cm4& c = cm4;
  Csm4& s = csm4;
  // NAtAll is read again at each pass and grows with each split, so atoms pushed up by a split are
  // still reached.
  for (int a = 1; a <= c.NAtAll; ++a) {
    if (c.ModFun(a, 2) != 1) continue;
    const int last = c.NWave(a, 2);
    // The last position wave holds the sawtooth, with its width in PosCos(2, last, a); a width of
    // exactly 1 is not split.
    if (last < 1 || c.PosCos(2, last, a) <= 1.0f) continue;
    // Tested before anything is moved for this atom. Splits made earlier in the loop stay, and the
    // return passes over the closing specat call.
    if (c.NAtAll >= MaxAtAll) {
      fechybne(-1.f, -1.f,
               "the wide sawtooth atom \"" + std::string(usedpart(c.Atom(a))) + "\" cannot be split,",
               "the atom list already holds the maximum of 500 atoms", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    atsun(a + 1, c.NAtAll, a + 2);
    // Runs from the top down for the same reason as atsun, and before NAtAll is raised, since the
    // old count marks the last row to move.
    for (int k = c.NAtAll; k >= a + 1; --k)
      for (int m = 1; m <= 3; ++m) c.XDist(m, k + 1) = c.XDist(m, k);
    ++c.NAtAll;
    const int b = a + 1;
    // Seven characters leave room for the quote mark in the eight-column name: Fe1 becomes Fe1',
    // and an eight-character name loses its last character.
    std::string used(usedpart(c.Atom(a)).substr(0, 7));
    used += "'";
    used.resize(8, ' ');
    c.Atom(b) = used;
    c.AtType(b) = c.AtType(a);
    c.AdpType(b) = c.AdpType(a);
    for (int k = 1; k <= 3; ++k) c.NWave(b, k) = c.NWave(a, k);
    c.ModFun(b, 1) = c.ModFun(a, 1);
    c.ModFun(b, 2) = -c.ModFun(a, 2);
    c.ModFun(b, 3) = c.ModFun(a, 3);
    c.Ai(b) = c.Ai(a);
    s.sAi(b) = s.sAi(a);
    c.AtPart(b) = c.AtPart(a);
    c.AtPhase(b) = c.AtPhase(a);
    c.AtMolFlag(b) = c.AtMolFlag(a);
    c.A0(b) = c.A0(a);
    s.sA0(b) = s.sA0(a);
    for (int k = 1; k <= 3; ++k) {
      c.AtX(k, b) = c.AtX(k, a);
      c.XDist(k, b) = c.XDist(k, a);
      s.sAtX(k, b) = s.sAtX(k, a);
    }
    for (int k = 1; k <= 6; ++k) {
      c.Beta(k, b) = c.Beta(k, a);
      s.sBeta(k, b) = s.sBeta(k, a);
    }
    int n = std::clamp(c.NWave(a, 1), 0, MaxWave);
    copywaves1(c.OccSin, a, b, n);
    copywaves1(c.OccCos, a, b, n);
    copywaves1(s.sOccSin, a, b, n);
    copywaves1(s.sOccCos, a, b, n);
    n = std::clamp(c.NWave(a, 2), 0, MaxWave);
    copyvalues(c.PosSin, a, b, 3 * n);
    copyvalues(c.PosCos, a, b, 3 * n);
    copyvalues(s.sPosSin, a, b, 3 * n);
    copyvalues(s.sPosCos, a, b, 3 * n);
    n = std::clamp(c.NWave(a, 3), 0, MaxWave);
    copyvalues(c.AdpSin, a, b, 6 * n);
    copyvalues(c.AdpCos, a, b, 6 * n);
    copyvalues(s.sAdpSin, a, b, 6 * n);
    copyvalues(s.sAdpCos, a, b, 6 * n);
    if (c.NWave(a, 1) > 0 || c.NWave(a, 2) > 0 || c.NWave(a, 3) > 0) {
      c.Phason(b) = c.Phason(a);
      s.sPhason(b) = s.sPhason(a);
    }
    // The loop goes on with the copy, which is -1 and not split again.
  }
  // Runs once, after the loop, when the slot numbers no longer shift.
  specat();
}

}  // namespace vorn
