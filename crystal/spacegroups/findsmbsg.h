// Naming a (super)space group from its operators: crystal system, lattice letter, the
// Hermann-Mauguin symbol (with the modulation part and phase letters in (3+1) dimensions) and
// its number in the space-group table.
#pragma once
#include <string>

namespace vorn {

// grp gets the symbol, or "???" when the operators cannot be named (its own length is kept;
// an empty grp takes the whole symbol). iord non-zero: the operators come back in the order
// of the tabulated list. isw: the composite part analysed. Sets SpaceGroupNumber, CrSystem,
// CrSystemAxis and LatticeSymbol; the operators come back as given.
void findsmbsg(std::string& grp, int iord, int isw);
// The same without the search of the origin shift.
void findsmbsgorgshiftno(std::string& grp, int iord, int isw);
// findsmbsg, and where it gives "???" because the symbol it builds has no origin in the table
// (the symbol is not tabulated), the symbol as findsmbsgorgshiftno builds it: a group that the
// operators define is named, with SpaceGroupNumber 0.
void findsmbsgnamed(std::string& grp, int iord, int isw);

}  // namespace vorn
