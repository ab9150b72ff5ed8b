// The next record of a given kind from a CAD4 data-collection file on unit 71.
#pragma once
#include <string>

namespace vorn {

constexpr int Cad4Unit = 71;

// mode 1 rewinds first and forgets a pushed-back record. Result 0: line holds the record (or
// is blank when kind 19 was wanted and the next reflection's kind 1 came first; that record
// is kept for the next call); 1: the data ended; 2: a read error or a kind that is no number.
int vetacad(std::string& line, int kind, int mode);

}  // namespace vorn
