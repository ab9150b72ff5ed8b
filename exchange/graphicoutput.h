// The approximant of a modulated or composite structure: every atom of the current phase
// repeated by the symmetry and the lattice translations within a box of the crystal, moved,
// occupied and shaped by its modulation at the internal coordinate of each image; the box
// becomes the cell of a P1 structure handed to the exports.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn::exchange {

// The limits of the figure and the other settings kept from one call to the next.
struct ApproximantLimits {
  float From[3] = {0.f, 0.f, 0.f}, To[3] = {1.f, 1.f, 1.f};
  float Cutoff = 0.5f;
  bool CheckShort = false;
  float MinDist = 1.f;
  std::string AtcName;  // empty: the base name and ".atc"
};
ApproximantLimits& approximantlimits();

constexpr int MaxApproximantAtoms = 200000;

// One expansion of the current phase into the approximant.
struct ApproximantRun {
  int NameMode = 0;        // <= 0 source name, image suffix and count; > 0 KeepNames decides
  bool KeepNames = true;
  float TZero[3] = {};     // t0 of composite part 1
  int WorkUnit = 0;        // two lines per generated atom
  int AtcUnit = 0;         // 0: no correspondence file
  int Generated = 0;       // out
  bool Overflow = false;   // out: the limit of atoms was reached
  std::vector<std::string> Dropped;  // out: the lines of the discarded positions not yet shown
};
// The expansion with the limits of approximantlimits(); the work file gets the atoms.
void approximantexpand(ApproximantRun& run);

// Format and Name go to trm4050 (0 asks for the format, a blank name for the file); NameMode
// as in ApproximantRun. Ich: 0 done, non-zero after Esc in the dialog, else what trm4050 gives.
void graphicoutput(int Format, std::string_view Name, int NameMode, int& Ich);

}  // namespace vorn::exchange
