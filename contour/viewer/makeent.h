// The atoms around the map as a coordinate file for outside viewers (.ent): ATOM and REMARK
// records of the listed positions, and CONECT records of the bonds the user confirms.
#pragma once
#include <vector>

namespace vorn {

// Distance limits per pair of atom types, kept for the run (symmetric).
struct Bondlimits {
  bool set = false;
  int ntypes = 0;
  std::vector<float> dmin, dmax;  // ntypes x ntypes, by (a - 1) * ntypes + b - 1
  float& min(int a, int b) { return dmin[static_cast<std::size_t>((a - 1) * ntypes + b - 1)]; }
  float& max(int a, int b) { return dmax[static_cast<std::size_t>((a - 1) * ntypes + b - 1)]; }
};
extern Bondlimits bondlimits;

void makeent();
// Writes on unit 89 after the ATOM and REMARK records.
void conect();

}  // namespace vorn
