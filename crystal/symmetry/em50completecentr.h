// Closure of a set of centring vectors under addition.
#pragma once

namespace vorn {

// vt: n vectors of 6 components (NDim used), vector 1 the zero vector, room for 32.
// itest 0 appends every missing sum until the set is closed; non-zero only tests.
// ierr 0 when the set is (or was made) closed, 1 otherwise; past 32 vectors n returns to
// its value at the call, after the error box.
void em50completecentr(int itest, float* vt, int& n, int& ierr);

}  // namespace vorn
