/*
 * Copies atom, molecule and orthogonalisation records between slots of the fixed model arrays.
 * slice finds the stretch of one record in an array whose last dimension counts the records, and
 * the field lists name the arrays that travel together. An atom goes through the save area in two
 * calls of atsave, while copier moves the other records directly. delmol closes gaps with molsun
 * and drops the definitions of removed positions through delor.
 */
#include "editm40/records/atsave.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "crystal/atoms/shiftkiat.h"
#include "editm40/records/setmolname.h"

namespace vorn {

namespace {

// The stretch of an array that belongs to index i of its last dimension (of size last).
template <class T, std::size_t N>
std::pair<T*, int> slice(T (&v)[N], int last, int i) {
  // The record index runs slowest, so N / last values belong to one record: with 3 values per
  // record, record 2 starts at offset 3.
  const int n = static_cast<int>(N) / last;
  return {v + static_cast<std::size_t>(n) * (i - 1), n};
}

// Joins the stretches in list order into one vector; scatter relies on this order.
template <class T>
void gather(const std::vector<std::pair<T*, int>>& fields, std::vector<T>& out) {
  out.clear();
  for (auto [p, n] : fields) out.insert(out.end(), p, p + n);
}

// Walks the same list for the target atom. The lengths do not depend on the atom, so each value
// returns to its own field; the test on in.size() ends the copying when fewer values were saved.
template <class T>
void scatter(const std::vector<std::pair<T*, int>>& fields, const std::vector<T>& in) {
  std::size_t k = 0;
  for (auto [p, n] : fields)
    for (int j = 0; j < n && k < in.size(); ++j) p[j] = in[k++];
}

// Every value of an atom record that atsave carries, with its s.u.: the multipole parameters
// live in the wave fields and the local system in the texts below.
std::vector<std::pair<float*, int>> atomreals(int i) {
  Cm4& a = cm4;
  Csm4& s = csm4;
  auto f = [i](auto& arr) { return slice(arr.v, MaxAtom, i); };
  return {f(a.Ai), f(a.A0), f(a.OccSin), f(a.OccCos), f(a.AtX), f(a.PosSin), f(a.PosCos),
          f(a.Beta), f(a.AdpSin), f(a.AdpCos), f(a.C3), f(a.D4), f(a.E5), f(a.F6),
          f(a.C3Sin), f(a.C3Cos), f(a.D4Sin), f(a.D4Cos), f(a.E5Sin), f(a.E5Cos), f(a.F6Sin),
          f(a.F6Cos), f(a.Phason), f(a.AtRfree), f(a.AtLocMat), f(a.AtLocMatInv),
          f(s.sAi), f(s.sA0), f(s.sOccSin), f(s.sOccCos), f(s.sAtX), f(s.sPosSin), f(s.sPosCos),
          f(s.sBeta), f(s.sAdpSin), f(s.sAdpCos), f(s.sC3), f(s.sD4), f(s.sE5), f(s.sF6),
          f(s.sC3Sin), f(s.sC3Cos), f(s.sD4Sin), f(s.sD4Cos), f(s.sE5Sin), f(s.sE5Cos),
          f(s.sF6Sin), f(s.sF6Cos), f(s.sPhason), f(s.sAtRfree)};
}

// Descriptors other than the four that size the key record.
std::vector<std::pair<int*, int>> atomints(int i) {
  auto f = [i](auto& arr) { return slice(arr.v, MaxAtom, i); };
  return {f(cm4.AtType), f(cm4.AtPart), f(cm4.AtMolFlag), f(cm4.OrthoSel)};
}

std::vector<std::pair<std::string*, int>> atomtexts(int i) {
  auto f = [i](auto& arr) { return slice(arr.v, MaxAtom, i); };
  return {f(cm4.Atom), f(cm4.AtLocAtoms), f(cm4.AtLocAxes), f(cm4.AtLocSign), f(cm4.AtLocPG)};
}

// The sizing descriptors stand apart from ints because atsave hands them to shiftkiat first and
// writes them into the slot after it has succeeded. nwave and modfun count from 0 here but from 1
// in cm4.
struct SaveArea {
  std::vector<float> reals;
  std::vector<int> ints;
  std::vector<std::string> texts;
  int adptype = 0, adpextra = 0, multorder = 0;
  int nwave[7] = {}, modfun[7] = {};
  std::vector<int> keys;
};
// There is one area, so a second save replaces the first; writing back leaves it filled.
SaveArea saved;

// Per-molecule and per-position fields of the molecule blocks, for molsun.
template <class Visit>
void moleculefields(Visit visit) {
  auto f = [](auto& arr) -> auto& { return arr; };
  Molecp& p = molecp;
  visit(f(p.MolName));
  visit(f(p.NMolPos));
  visit(f(p.NMolAt));
  visit(f(p.MolPhase));
  visit(f(p.MolPart));
  visit(f(p.MolTls));
  visit(f(p.MolRefType));
  visit(f(p.MolRefPoint));
  visit(f(p.MolRefAtom));
  visit(f(p.MolLocFlag));
  visit(f(p.MolLocDef));
  visit(f(p.MolLocAxes));
  visit(f(p.PointGroup));
  visit(f(p.MolNAtAll));
  visit(f(molecc.MolPgN));
  visit(f(molecc.MolPgRot));
  visit(f(molecc.MolPgTrans));
  visit(f(molecc.PGKeep));
  visit(f(molecc.NPGKept));
  visit(f(molecc.PGAdpMat));
  visit(f(molecd.MolLocal));
  visit(f(molecd.MolLocalInv));
}

// Arrays listed here need MaxMolPos as their last dimension, because copier divides the array size
// by it. A per-position array missing from the list would stay behind when molsun moves a
// molecule.
template <class Visit>
void positionfields(Visit visit) {
  auto f = [](auto& arr) -> auto& { return arr; };
  Molecp& p = molecp;
  Molecs& s = molecs;
  visit(f(p.PosRefAtom));
  visit(f(p.PosAi));
  visit(f(p.PosTrans));
  visit(f(p.PosAngles));
  visit(f(p.PosSign));
  visit(f(p.PosT));
  visit(f(p.PosL));
  visit(f(p.PosS));
  visit(f(p.PosNOcc));
  visit(f(p.PosNPos));
  visit(f(p.PosNTls));
  visit(f(p.PosOccFun));
  visit(f(p.PosPosFun));
  visit(f(p.PosAdpFun));
  visit(f(p.PosOrthoSel));
  visit(f(p.PosA0));
  visit(f(p.PosPhason));
  visit(f(p.PosOccSin));
  visit(f(p.PosOccCos));
  visit(f(p.PosTransSin));
  visit(f(p.PosTransCos));
  visit(f(p.PosRotSin));
  visit(f(p.PosRotCos));
  visit(f(p.PosTwSin));
  visit(f(p.PosTwCos));
  visit(f(p.PosLwSin));
  visit(f(p.PosLwCos));
  visit(f(p.PosSwSin));
  visit(f(p.PosSwCos));
  visit(f(p.PosParFirst));
  visit(f(p.PosParCount));
  visit(f(p.NPosLoc));
  visit(f(p.PosLocDef));
  visit(f(p.PosLocAxes));
  visit(f(s.sPosAi));
  visit(f(s.sPosTrans));
  visit(f(s.sPosAngles));
  visit(f(s.sPosT));
  visit(f(s.sPosL));
  visit(f(s.sPosS));
  visit(f(s.sPosA0));
  visit(f(s.sPosPhason));
  visit(f(s.sPosOccSin));
  visit(f(s.sPosOccCos));
  visit(f(s.sPosTransSin));
  visit(f(s.sPosTransCos));
  visit(f(s.sPosRotSin));
  visit(f(s.sPosRotCos));
  visit(f(s.sPosTwSin));
  visit(f(s.sPosTwCos));
  visit(f(s.sPosLwSin));
  visit(f(s.sPosLwCos));
  visit(f(s.sPosSwSin));
  visit(f(s.sPosSwCos));
  visit(f(molecd.RotMol));
  visit(f(molecd.RotMolInv));
  visit(f(molecd.PosFrameIn));
  visit(f(molecd.PosFrameOut));
  visit(f(molecd.DRotPhi));
  visit(f(molecd.DRotChi));
  visit(f(molecd.DRotPsi));
  visit(f(molecd.AdpRot));
  visit(f(molecd.DAdpRotPhi));
  visit(f(molecd.DAdpRotChi));
  visit(f(molecd.DAdpRotPsi));
  visit(f(molecd.RotWaveMat));
}

// Copies the stretch of index s of every array onto that of index d (last dimension last).
auto copier(int s, int d, int last) {
  return [s, d, last](auto& arr) {
    auto [from, n] = slice(arr.v, last, s);
    auto [to, m] = slice(arr.v, last, d);
    std::copy(from, from + std::min(n, m), to);
  };
}

}  // namespace

// Saving changes nothing in the model. Writing back has a fixed order: shiftkiat resizes the key
// record, then values, descriptors and keys follow. If shiftkiat fails, nothing from the save area
// is written into the slot.
void atsave(int i, int isw) {
  if (isw == 0) {
    gather(atomreals(i), saved.reals);
    gather(atomints(i), saved.ints);
    gather(atomtexts(i), saved.texts);
    saved.adptype = cm4.AdpType(i);
    saved.adpextra = cm4.AdpExtra(i);
    saved.multorder = cm4.MultOrder(i);
    for (int k = 1; k <= 7; ++k) {
      saved.nwave[k - 1] = cm4.NWave(i, k);
      saved.modfun[k - 1] = cm4.ModFun(i, k);
    }
    const int n = std::max(cm4.AtParCount(i), 0);
    saved.keys.assign(&keys.Key(cm4.AtParFirst(i)), &keys.Key(cm4.AtParFirst(i)) + n);
    return;
  }
  const int* nw = saved.nwave;
  // The slot keeps its own descriptors until its key record has the saved sizes.
  if (!shiftkiat(i, saved.adptype, saved.adpextra, saved.multorder, nw[0], nw[1], nw[2], nw[3],
                 nw[4], nw[5], nw[6], 1))
    return;
  scatter(atomreals(i), saved.reals);
  scatter(atomints(i), saved.ints);
  scatter(atomtexts(i), saved.texts);
  cm4.AdpType(i) = saved.adptype;
  cm4.AdpExtra(i) = saved.adpextra;
  cm4.MultOrder(i) = saved.multorder;
  for (int k = 1; k <= 7; ++k) {
    cm4.NWave(i, k) = nw[k - 1];
    cm4.ModFun(i, k) = saved.modfun[k - 1];
  }
  // The count is read after the resizing, and the smaller size keeps the copy inside both the
  // record and the saved keys.
  const int n = std::min<int>(cm4.AtParCount(i), static_cast<int>(saved.keys.size()));
  for (int k = 0; k < n; ++k) keys.Key(cm4.AtParFirst(i) + k) = saved.keys[static_cast<std::size_t>(k)];
}

}  // namespace vorn

namespace vorn {

void molsun(int first, int last, int target) {
  if (first > last) return;
  auto move = [target, first](int s) {
    const int d = target + (s - first);
    if (d == s || d < 1 || d > MaxMolec) return;
    // The molecule fields go first because they bring NMolPos, and the loop below reads that count
    // from the target d.
    moleculefields(copier(s, d, MaxMolec));
    for (int p = 1; p <= molecp.NMolPos(d); ++p)
      positionfields(copier(20 * (s - 1) + p, 20 * (d - 1) + p, MaxMolPos));
  };
  // Taken in the order that overwrites no record before it has been moved.
  if (first < target) {
    // Moving 2..4 to 3 copies 4 to 5, 3 to 4 and then 2 to 3; the opposite order would copy 2 over
    // 3 before 3 was moved.
    for (int s = last; s >= first; --s) move(s);
  } else {
    for (int s = first; s <= last; ++s) move(s);
  }
}

void delmol() {
  int m = 1;
  while (m <= molecp.NMolec) {
    // m advances only past a molecule that stays; after a deletion the next one has slid into slot
    // m and must be tested too.
    if (molecp.NMolAt(m) > 0) {
      ++m;
      continue;
    }
    // The definitions are found by position names, so they go before molsun overwrites record m.
    for (int p = 1; p <= molecp.NMolPos(m); ++p) delor(molposname(m, p));
    // Read now because molsun puts the part of the next molecule in this place.
    const int part = molecp.MolPart(m);
    // For the last molecule first exceeds last, so nothing moves and the lower count alone removes
    // it.
    molsun(m + 1, molecp.NMolec, m);
    --molecp.NMolec;
    --molecp.NMolecLen;
    if (part >= 1 && part <= MaxComp) --molecp.NMolecPart(part);
  }
}

void delor(std::string_view name) {
  const int j = ktat(ortho.OrthoName.data(), ortho.NOrtho, name);
  if (j < 1) return;
  // Closes the gap from the left: with j = 2 of 4, record 3 goes to 2 and 4 to 3, and the lower
  // count drops the old last one.
  for (int k = j; k < ortho.NOrtho; ++k) {
    auto move = copier(k + 1, k, MaxOrtho);
    move(ortho.OrthoName);
    move(ortho.OrthoX40);
    move(ortho.OrthoDelta);
    move(ortho.OrthoUse);
    move(ortho.OrthoLimit);
    move(ortho.OrthoEps);
    move(ortho.OrthoN);
    move(ortho.OrthoAt);
    move(ortho.OrthoMat);
    move(ortho.OrthoMatInv);
  }
  --ortho.NOrtho;
}

// Scales the three components in place: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
void vecnoro(float* u) {
  const float r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  if (r <= 0.f) return;
  for (int k = 0; k < 3; ++k) u[k] /= r;
}

}  // namespace vorn
