// Refinement keys of parameter groups: the overall parameters, a group of atoms or a group of
// molecule positions, edited on the first member and copied to the others.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// One key dialog: count keys from first, the row of letters and the title.
struct KeyGroup {
  int first = 0;
  int count = 0;
  std::string letters;
  std::string title;
};

// The key dialogs of atom i in the order they are shown.
std::vector<KeyGroup> atomkeydialogs(int i);
// The same for molecule position J = 20 (m - 1) + p.
std::vector<KeyGroup> poskeydialogs(int m, int J);
// ich 1 when the group choice or a key dialog was cancelled, else 0.
void zmki(int& ich);

}  // namespace vorn
