// Checked opening of files on units, with the system's failure messages.
#pragma once
#include <string_view>

namespace vorn {

// form "formatted" or "unformatted", status "old", "new" or "unknown" (exact lower-case words).
// Sets ErrFlag: 0 when the unit is open on the file, 1 after a reported failure.
void openfile(int unit, std::string_view name, std::string_view form, std::string_view status);
// Opens an existing text file and positions it after its last line.
void openforappend(int unit, std::string_view name);
// Opens a map file for unformatted direct access. nrec: record length in 4-byte words; for an
// existing map (isnew 0) it is read from word 7 of record 1. Never fewer than 36 words, the length of the header.
void openmaps(int unit, std::string_view name, int& nrec, int isnew);

}  // namespace vorn
