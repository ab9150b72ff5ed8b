// Centring vectors of composite part 1 of the current phase from the lattice symbol.
#pragma once

namespace vorn {

// LatticeSymbol: a letter P, A, B, C, I, R or F, then up to three digits that give the
// centring of the internal coordinates. The symbol is upper-cased in place.
void ctilatt(int ToListing);

}  // namespace vorn
