// Look-up of a typed point-group symbol in the table of the 50 point groups.
#pragma once
#include <string>

namespace vorn {

// Index 1..50 of the first Hermann-Mauguin symbol equal to symbol (case ignored), else of the
// first such Schoenflies symbol; stored gets the table's form. 0 (stored untouched) when none.
int em40pointgroup(const std::string& symbol, std::string& stored);

}  // namespace vorn
