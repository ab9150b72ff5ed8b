// Tools -> Transformations -> Go to subgroup structure: the choice of a subgroup of the current
// phase's symmetry in a dialog, and the structure derived in it (cosets as new atoms or twin
// domains) under a new name.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "crystal/model/metrics.h"

namespace vorn {

// One operator of the working list, in every composite part.
struct SubgroupOp {
  std::array<std::array<float, 36>, MaxComp> rot{};    // NDim x NDim by columns
  std::array<std::array<float, 6>, MaxComp> trans{};
  std::string line;  // the display line
  int key = 0;       // sort key
  bool sel = false;
  int coset = 0;
};

// The working list of the dialog and what the last completion found.
struct SubgroupList {
  std::vector<SubgroupOp> ops;  // working operators 1..N at ops[0..N-1]
  int nsymm = 0;                // the stored operators (times the centring while it is off)
  int icentro = 2;              // the stored centrosymmetry flag
  int l = 0;                    // operators listed
  int centring = 1;             // the centring count remembered while the centring is off
  bool inversionon = true;      // the "Inversion center" box
  bool centringon = true;       // the "Centring" box
  std::vector<int> order;       // list position -> working operator (0-based)
  int width = 40;               // the operator column
  std::string symbol;           // blank until a completion
  std::string origin;
  int index = 0;
  int subgrouporder = 0;        // NSymm of the last completion
  bool completed = false;       // a completion made since the last change of the selection
};

// The stored operators close under multiplication (checked with messages silenced).
bool subgroupclosed();
// The working list from the stored symmetry of the current phase: inversion partners added
// when the centrosymmetry flag is 1, lines, keys, order and the initial selection.
void subgroupstart(SubgroupList& s);
// Display lines, sort keys and list order of operators 1..l.
void subgroupsort(SubgroupList& s);
// The "Inversion center" and "Centring" boxes switched.
void subgroupinversion(SubgroupList& s, bool on);
void subgroupcentring(SubgroupList& s, bool on);
// The selection closed into a group: the symbol, origin and index; added operators selected.
// The stored symmetry is left as it was.
void subgroupcomplete(SubgroupList& s);
// Coset numbers of operators 1..l by rotations: 1 for the subgroup, 2.. for the others; the
// number of cosets.
int subgroupcosets(SubgroupList& s);
// The member of coset c chosen in its dialog ("Select one representative of the ..."), pages
// of 8; -1 on Esc.
int subgrouprepresentative(const SubgroupList& s, int c, float width);
// The second half: cosets, representatives, the output dialog and the new structure.
void subgroupstructure(SubgroupList& s);

void gotosubgroup();

}  // namespace vorn
