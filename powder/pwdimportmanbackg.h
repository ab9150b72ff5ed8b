// Manual background points from a file into the structure's profile file .m92.
#pragma once

namespace vorn {

enum class ManBckgRead { Done, TooMany, Failed };

// Appends the points of the open formatted unit to the manual background of pwdc: per line
// (its first 80 columns) 2theta and the value, after a first word that gsas skips. A blank line
// is skipped unless blankiserror. A line without the two numbers is reported by fereaderror
// (Failed); a 501st point by "the number of manual background points exceeds the limit"
// (TooMany, the first 500 kept). The unit stays open.
ManBckgRead pwdreadmanbackg(int unit, bool gsas, bool blankiserror);

// The dialog "Specify input background file" (GSAS .gbg or free format .dat), then the points
// of the file replace the manual background of .m92, the counts kept as measured. .m92 is
// left as it was after Esc, a missing or unreadable file, or too many points.
void pwdimportmanbackg();

}  // namespace vorn
