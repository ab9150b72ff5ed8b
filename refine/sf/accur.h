// Shared block `accur`: the order limits of the Bessel-function method and its
// accuracy-failure mark, which the reflection pass reports.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Accur {
  Arr1<float, 50> acclim;
  int accfail = 0;  // 1 when the last reflection could not reach the accuracy asked
};
extern Accur accur;
void resetaccur();

// The run set-up of the Bessel-function method: acclim(n) = 2 (n! diff)^(1/n) from the refine
// keyword "diff", accfail cleared.
void setaccur(float diff);
// Whether the Bessel-function method can compute the atoms: false, after the error message,
// when an atom to be computed has waves of the anharmonic tensors (the run stops).
bool besselallowed();

}  // namespace vorn
