// The operator data of every composite part and the multiplicity factor of the current phase.
#pragma once

namespace vorn {

// SymmMultiplier, the operators and centring vectors of parts 2..NComp in their own bases
// (W R W^-1, W t, W c) and the 3 x 3 blocks of every part. ToListing 1 copies an error to
// the listing. A transformed rotation that is not integral: error box, ErrFlag 1.
void finsym(int ToListing);

}  // namespace vorn
