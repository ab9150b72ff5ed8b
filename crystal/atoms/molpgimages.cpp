/*
 * Fills atom slots with point-group images of the model atoms of a molecule. molpgimages walks the
 * kept operators and hands out consecutive slots behind the model atoms, and molpgimage fills each
 * one by copying the scalars and transforming vectors and tensors with the operator's two
 * matrices.
 */
#include "crystal/atoms/molpgimages.h"

#include "crystal/model/cm4.h"
#include "crystal/molec.h"
#include "platform/maths/products.h"

namespace vorn {

void molpgimage(int j, int m, int a, int i) {
  const float* g = &molecc.MolPgRot(1, 1, m, j);
  const float* b = &molecc.PGAdpMat(1, m, j);
  const float* r = &molecp.MolRefPoint(1, j);
  cm4.Ai(i) = cm4.Ai(a);
  cm4.AdpType(i) = cm4.AdpType(a);
  cm4.AdpExtra(i) = cm4.AdpExtra(a);
  cm4.AtRfree(i) = cm4.AtRfree(a);
  cm4.MultOrder(i) = cm4.MultOrder(a);
  cm4.AtType(i) = cm4.AtType(a);
  cm4.AtPart(i) = cm4.AtPart(a);
  cm4.AtPhase(i) = cm4.AtPhase(a);
  cm4.AtMolFlag(i) = cm4.AtMolFlag(a);
  // Only the first three kinds of wave are carried over; the counts of the others are cleared in
  // the target slot.
  for (int kind = 1; kind <= MaxModKind; ++kind) {
    cm4.NWave(i, kind) = kind <= 3 ? cm4.NWave(a, kind) : 0;
    cm4.ModFun(i, kind) = kind <= 3 ? cm4.ModFun(a, kind) : 0;
  }
  float d[3], gd[3];
  // The rotation acts about the reference point: under an inversion with r = 0.5, x = 0.6 becomes
  // 0.4.
  for (int l = 0; l < 3; ++l) d[l] = cm4.AtX(l + 1, a) - r[l];
  multm(g, d, gd, 3, 3, 1);
  for (int l = 0; l < 3; ++l) cm4.AtX(l + 1, i) = gd[l] + r[l];
  cm4.AtX4(1, i) = cm4.AtX4(1, a);
  cm4.AtX4(2, i) = cm4.AtX4(2, a);
  cm4.AtX4(3, i) = cm4.AtX4(3, a);
  // Below type 2 only the first component is used, so it needs no transformation; the rest are
  // zeroed to remove old values.
  if (cm4.AdpType(a) < 2) {
    cm4.Beta(1, i) = cm4.Beta(1, a);
    for (int l = 2; l <= 6; ++l) cm4.Beta(l, i) = 0.f;
  } else {
    multm(b, &cm4.Beta(1, a), &cm4.Beta(1, i), 6, 6, 1);
  }
  if (cm4.NWave(a, 1) > 0) {
    cm4.A0(i) = cm4.A0(a);
    for (int w = 1; w <= cm4.NWave(a, 1); ++w) {
      cm4.OccSin(w, i) = cm4.OccSin(w, a);
      cm4.OccCos(w, i) = cm4.OccCos(w, a);
    }
  }
  for (int w = 1; w <= cm4.NWave(a, 2); ++w) {
    multm(g, &cm4.PosSin(1, w, a), &cm4.PosSin(1, w, i), 3, 3, 1);
    multm(g, &cm4.PosCos(1, w, a), &cm4.PosCos(1, w, i), 3, 3, 1);
  }
  for (int w = 1; w <= cm4.NWave(a, 3); ++w) {
    multm(b, &cm4.AdpSin(1, w, a), &cm4.AdpSin(1, w, i), 6, 6, 1);
    multm(b, &cm4.AdpCos(1, w, a), &cm4.AdpCos(1, w, i), 6, 6, 1);
  }
  if (cm4.NWave(a, 1) > 0 || cm4.NWave(a, 2) > 0 || cm4.NWave(a, 3) > 0) cm4.Phason(i) = cm4.Phason(a);
}

void molpgimages(int j, int first) {
  const int n = molecp.NMolAt(j);
  int i = first + n - 1;
  for (int m = 2; m <= molecc.MolPgN(j); ++m) {
    // Dropped operators take no slots, so the blocks stay contiguous.
    if (molecc.PGKeep(m, j) != 1) continue;
    for (int a = first; a < first + n; ++a) {
      if (++i > MaxAtom) return;
      molpgimage(j, m, a, i);
    }
  }
}

}  // namespace vorn
