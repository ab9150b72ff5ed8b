// The density model that the topological analysis needs, checked before any search.
#pragma once

#include <string_view>

namespace vorn {

// True when an atom of the loaded structure carries a density model (core or valence
// populations, multipoles); else an Error naming what is missing and the analysis (what),
// with ErrFlag set.
bool tpdensitymodel(std::string_view what);

}  // namespace vorn
