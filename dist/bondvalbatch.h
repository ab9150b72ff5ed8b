// The batch bond-valence tool: every data block of a CIF file imported as a temporary
// structure, its distances searched and the bond-valence sum of every atom written as coded
// records into "ICSD.lst" of the current directory.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Tools -> Our specialities -> CIF tool.
void bondvalbatch();

// The base name of the temporary structure of block number n: letters, digits, "_", "-" and
// "." kept, every other character and the second "." of a pair made "_", cut to length
// characters; "block" followed by n when nothing is left.
std::string bondvalbasename(std::string_view block, int n, int length = 60);

// The records of the central atoms of the current structure's .l61 written on the unit:
// "0050" atom, "0051" coinciding atoms, "0060" bonds and "0061" sum.
void bondvalbatchsums(int unit);

}  // namespace vorn
