// New atoms from the maxima of the last Fourier map or from typed coordinates.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vorn {

struct NewPeak {
  std::string name;  // blanks removed, first letter upper case
  std::array<float, 3> x{};
  std::vector<std::array<float, 6>> waves;  // sine then cosine vector of each positional wave
  float rho = 0.f;
  bool flag = false;
};

// The maxima of the peak section of the open unit (read from the start); false when the file
// has no peak section of maxima. part: the composite part of the map.
bool newatreadpeaks(int unit, std::vector<NewPeak>& peaks, int& part);
// Atom type of the current phase guessed from an atom name: a two-letter symbol that begins
// the name at once, else the last one-letter match; 0 when none.
int newattype(std::string_view name);
// Opens slot s for a new atom of composite part part in the atomic part: the atoms from s
// move up with their key records; s gets an empty record.
void newatopenslot(int s, int part);
// The new atom in slot s: name, type, position and waves, occupancy, isotropic B, keys 0.
void newatfill(int s, std::string_view name, int type, int part, int molpos, const float* x,
               const std::vector<std::array<float, 6>>& waves, float ai, float b);
// ich 0 when the atoms were accepted or nothing was done, non-zero when declined or left.
void newat(int& ich);

}  // namespace vorn
