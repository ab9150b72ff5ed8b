// A name for an orthorhombic group with a non-standard centring (lattice letter X).
#pragma once
#include <string>

namespace vorn {

// iax: the operators along a, b and c. grp keeps its first character (the X) and gets the
// primitive symbol, over all choices of centring translations, that stands earliest in the
// space-group table; unchanged when none is tabulated or the group is not orthorhombic.
void crlcheckforalternative(const int* iax, std::string& grp, int isw);

}  // namespace vorn
