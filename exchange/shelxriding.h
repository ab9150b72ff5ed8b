// Riding hydrogens of a SHELX file: its AFIX hydrogen groups and the U written as -k turned
// into "keep" commands of the refine block.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Hydrogens of one AFIX m n group on the atom before the AFIX record; d 0 when the record
// gives no distance.
struct AfixGroup {
  int m = 0, n = 0, parent = 0;
  float d = 0.f;
  std::vector<int> hydrogens;
};

// A hydrogen whose U is -k: Uiso = k Ueq of the reference atom.
struct RidingU {
  int reference = 0, atom = 0;
  float k = 0.f;
};

// Whether AFIX m places hydrogens (the rigid-group shapes and m = 0 do not).
bool afixhydrogencode(int m);
// Whether atom type t of the current phase is hydrogen or deuterium.
bool ishydrogentype(int t);
// The X-H distance that SHELXL takes for AFIX m on an atom of element el ("C", "N", "O", ...)
// at tempc degrees Celsius.
float afixdefaultdistance(int m, const std::string& el, float tempc);

// Whether AFIX m n is a group whose torsion SHELXL refines (methyl or hydroxyl, n 7 or 8).
bool afixrotating(int m, int n);
// The keep lines of the groups and riding U (the model's atoms, current phase): hydro lines
// with neighbours from the bonds of the parent, images through symmetry named with their
// symmetry part (a rotating group without anchor, its turn refined), ADP riding lines by
// reference atom and factor. A group that no keep command describes is named in unkept
// ("afix 43 on C2"). nriding: the hydrogens whose position rides.
std::vector<std::string> shelxkeepcommands(const std::vector<AfixGroup>& groups, const std::vector<RidingU>& ridingu,
                                           int nat, float tempc, std::vector<std::string>& unkept, int& nriding);

}  // namespace vorn
