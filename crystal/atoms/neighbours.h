// Neighbour search: the ten nearest images of atoms around an atom or a referenced point,
// kept in block okoli.
#pragma once
#include <string>

namespace vorn {

// Images within dmax (A, strict) around atom ia, part isw, current phase. mode 0: images of
// ia near each atom (named after that atom); otherwise images of each atom near ia.
// Needs the site-symmetry record of the current atoms (specat).
void distforoneatom(int ia, float dmax, int isw, int mode);
// Images of the independent atoms within dmax of the point given by an atom reference; for a
// model atom of a molecule, the other model atoms of that molecule. A reference that names no
// atom leaves the list empty.
void distfromatom(const std::string& ref, float dmax, int isw);

}  // namespace vorn
