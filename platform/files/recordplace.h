// Where a record stands, for messages: the file and the line. A side file whose lines were
// copied from another file names the lines of that file.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The number of records before the position of a formatted sequential unit (after a read:
// the number of the record read, from 1); 0 when the unit is not such a unit. (fileunits.cpp)
long long unitrecordnumber(int unit);

// Lines first..last of the file copy are lines first + shift .. last + shift of original;
// lines behind them were added to the copy and stand for the end of original. A new map for
// copy replaces the one before.
void recordplacemap(std::string_view copy, std::string_view original, long long first, long long last,
                    long long shift);

// "s.m50, line 12" (the file without its directory) for the record last read on unit; empty when the unit is not a formatted
// sequential file. With atend the place is the end of the file: "s.m50, after line 12".
std::string recordplace(int unit, bool atend = false);

// place + ": " + text (place alone for an empty text); text alone when there is no place.
std::string withrecordplace(int unit, std::string_view text);

}  // namespace vorn
