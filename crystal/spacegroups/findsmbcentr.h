// The Bravais-lattice letter of the centring vectors of a composite part.
#pragma once
#include <string>

namespace vorn {

// lat: "P", "A", "B", "C", "I", "F", "R", or "X" for anything else.
void findsmbcentr(std::string& lat, int isw);

}  // namespace vorn
