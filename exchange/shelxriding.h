// Riding hydrogens of a SHELX file: its AFIX hydrogen groups and the U written as -k turned
// into "keep" commands of the refine block, and the hydrogens its HFIX records ask for.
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

// An HFIX m n record: its U (0 when not given, -k riding on k Ueq), its distance (0 when not
// given) and the atoms that get the hydrogens.
struct HfixRecord {
  int m = 0, n = 0;
  float u = 0.f, d = 0.f;
  std::vector<int> atoms;
};

// A hydrogen an HFIX record asks for: its name, its atom, its place, its U (-k: riding on
// k Ueq of the atom) and its share of the atom's occupancy (1/2 in a disordered methyl).
struct NewHydrogen {
  std::string name;
  int parent = 0;
  float x[3] = {0.f, 0.f, 0.f};
  float u = 0.f, share = 1.f;
};

// The hydrogens of the HFIX records on their atoms (the model's nat atoms, current phase),
// numbered from nat + 1 on and placed as the keep placement puts them (a group on one bond
// staggered to the neighbour's nearest other neighbour); each atom's hydrogens as a group into
// groups. A code with no keep command and an atom whose neighbours do not fit it are named
// in unkept ("hfix 53", "hfix 43 on C2").
std::vector<NewHydrogen> hfixhydrogens(const std::vector<HfixRecord>& records, int nat, float tempc,
                                       std::vector<AfixGroup>& groups, std::vector<std::string>& unkept);

}  // namespace vorn
