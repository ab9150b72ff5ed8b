/*
 * Sets up the import of integrated data whose orientation comes from the structure: the inverted
 * orthogonalisation matrix goes to ormat.UB, and the record format is fitted to the number of
 * indices. Both entries share integrated and differ only in that number.
 */
#include "datred/import/ctinoniusccd.h"

#include <string>

#include "crystal/model/comp.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

void integrated(int nindread) {
  comp.NComp = 1;
  const int kp = metrics.KPhase;
  float m[9], det = 0.f;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) m[(i - 1) + 3 * (j - 1)] = metrics.OrthoMat(i, j, 1, kp);
  matinv(m, ormat.UB.data(), det, 3);
  Zakladd& z = zakladd;
  z.RecFormat = tofield("(.i4,2f8.2,4x,6f8.5)", 80);
  z.NIndRead = nindread;
  // The dot at position 1 holds the place of a single digit: 4 gives "(4i4,2f8.2,4x,6f8.5)".
  z.RecFormat[1] = static_cast<char>('0' + nindread);
  z.DirCosOn = 0;
  z.PsiGeometry = 0;
}

}  // namespace

void ctinoniusccd() { integrated(modul.NDim); }

// Modulated data have six index fields here whatever the dimension, so NDim 4 reads 6, where
// ctinoniusccd reads 4.
void ctiipstoe() { integrated(modul.NDim == 3 ? 3 : 6); }

}  // namespace vorn
