// The check of atom-name lengths before an export to a format of 4-character names.
#pragma once
#include <string>

namespace vorn {

// newnames (n) := names, unless the user has the too long names edited (result 1) or made from
// the atom types of the current phase (3). result 0: no name is longer than 4 characters;
// 2: "%Truncate" chosen (the export shortens them); -1: the export is cancelled.
void testatomnames(const std::string* names, std::string* newnames, const int* types, int n, int& result);

}  // namespace vorn
