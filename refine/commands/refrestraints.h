// The restraint commands "distfix", "anglefix", "torsfix" and the "keep" command of the refine
// block: the keep table `keepc` and the restraint records of the file base.l95.
//
// A record (unformatted): kind, n, target, su, n atom texts of 80 characters, then per atom
// its index, the 3 x 3 and the NDim x NDim rotation (by columns), the NDim shift, the 3 x 3
// gamma block, the index of its x and of its first positional-wave term.
// Kinds: 1 user restraint, -1 distance/angle/torsion of a keep command, 2 hydrogen position,
// 3 plane or rigid group. Target -999 keeps the refined value.
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxKeep = 500;
constexpr int KeepSlots = 50;

struct Keepc {
  int NKeep = 0;
  // 10 x type + kind: 11 hydro tetrahed, 12 triang, 13 apical, 21 geom plane, 22 rigid,
  // 31 ADP riding.
  Arr1<int, MaxKeep> KeepType, KeepNNeigh, KeepNH;
  // Slot 1 central, reference or first atom; 2..7 neighbours (7 the anchor); 8.. hydrogens or
  // riding atoms; geom uses 1..n.
  Arr2Block<int, KeepSlots, MaxKeep> KeepAt;
  TextTable<0, KeepSlots, MaxKeep> KeepAtName;  // 80 characters
  Arr1<float, MaxKeep> KeepDist, KeepAngle;
  int KeepNMax = 0;
  int KeepAnchor = 0;  // 1 when the command being edited uses an anchor atom
  Arr1<std::string, 3> KeepTypeWord{{"hydro", "geom", "ADP"}};
  Arr1<std::string, 6> KeepKindWord{{"tetrahed", "triang", "apical", "plane", "rigid", "riding"}};
};
extern Keepc keepc;
void resetkeepc();

// One atom of a restraint or keep command: its index, operator (1 identity), real shift and
// its normalised text.
struct AtomRef {
  int ia = 0;
  int isym = 1;
  float shift[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  std::string text;
};
// The molecule of an atom slot (0 for an atom outside molecules).
int refatommolecule(int ia);
// An atom text with an optional symmetry part, or (with molecules) an atom of a molecule;
// the message text on failure.
bool refrestraintatom(std::string text, AtomRef& a, std::string& error);
// A plain atom name (identity, no shift).
bool refplainatom(std::string text, AtomRef& a, std::string& error);
// The same composite part, molecule and phase as the first atom; gap stands between the
// names and the reason of the message. With moleculealways false the molecules are compared
// only when the first atom belongs to one.
bool refsamegroup(const AtomRef& first, const AtomRef& a, std::string& error, const char* gap,
                  bool moleculealways);

// Readers of one command from nactic.KeyCommand (slot 106, 107 or 108 for the restraints).
void readrestraint(int slot);
void readkeep();
// Closes the restraint file after the reading of the block.
void closerestraintfile();

// Record data of atom for symmetry operator isym (negative: with the inversion): its part
// and phase, the index of its x and of its first positional-wave term (0 for NDim 3), the
// 3 x 3 and NDim x NDim rotations by columns and, modulated, the inverse internal block.
void refsetrestrainpar(int atom, int isym, int& isw, int& kph, int& first, int& wavestart,
                       float* rot3, float* rotn, float* gamma);

}  // namespace vorn
