/*
 * Copies operators between slots and transforms them to another basis. A copy remakes the block
 * and text from the matrix and translation in the target slot, so From equal to To serves to
 * refresh them after a change.
 */
#include "crystal/symmetry/copysymmoperator.h"

#include "crystal/symmetry/ctisym.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/maths/arrays.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

void copysymmoperator(int From, int To, int Part) {
  const int kphase = metrics.KPhase;
  const int ndim = modul.NDim;
  if (From != To) {
    for (int k = 1; k <= 36; ++k) symm.SymmRot(k, To, Part, kphase) = symm.SymmRot(k, From, Part, kphase);
    for (int k = 1; k <= 6; ++k)
      symm.SymmTrans(k, To, Part, kphase) = symm.SymmTrans(k, From, Part, kphase);
  }
  matblock3(&symm.SymmRot(1, To, Part, kphase), &symm.SymmRot3(1, 1, To, Part, kphase), ndim);
  codesym(&symm.SymmRot(1, To, Part, kphase), &symm.SymmTrans(1, To, Part, kphase),
          &symm.SymmText(1, To, Part, kphase), 0, 15);
}

// C has to be the inverse of A for a change of basis. The origin does not move, as Trans is only
// multiplied by A. The local buffers limit N to 6.
void trsymmop(const float* A, float* Rot, const float* C, float* Trans, int N) {
  float work[36];
  float result[36];
  multm(A, Rot, work, N, N, N);
  multm(work, C, result, N, N, N);
  for (int k = 0; k < N * N; ++k) Rot[k] = result[k];
  float t[6];
  multm(A, Trans, t, N, N, 1);
  for (int k = 0; k < N; ++k) Trans[k] = t[k];
  normcentr(Trans);
}

}  // namespace vorn
