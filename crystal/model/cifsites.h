// Shared block `cifsites`: what a CIF import keeps of each atom site for the bond-valence
// listing, the Wyckoff letter and the site multiplicity as the file gives them.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

struct CifSites {
  Arr1<std::string, MaxAtom> AtWyckoff;  // 1 character, blank when the file gives none
  Arr1<int, MaxAtom> AtSiteMult{};       // rounded multiplicity, 0 when the file gives none
  CifSites() { AtWyckoff.fill(" "); }
};
extern CifSites cifsites;

}  // namespace vorn
