// Tools -> Transformations -> Go to supercell structure: a commensurately modulated phase as
// an ordinary structure in its supercell, written under a new name.
#pragma once
#include <string>

namespace vorn {

// The reflection record of .m91 as it goes to the supercell: H = nint(N (h + sum m q)); false
// when some N (h + sum m q) misses an integer by more than 0.001.
bool supercellindices(const int* ih, int* hnew);
// Copy c of an atom named name, within maxlen characters of it (O1-7).
std::string supercellname(const std::string& name, int maxlen, int copy);

void trsuper();

}  // namespace vorn
