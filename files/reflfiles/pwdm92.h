// The structure's powder profile file .m92: the points of pwdp, a separator 999, and the
// manual background points of pwdc closed by a second separator.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Reads .m92 into pwdp and the manual background, and sets formc.FormatM92 from the column
// layout of the first line. Points inside an enabled excluded region get their count negated.
// An empty file leaves everything as it was. ErrFlag 1 after a reported failure.
void pwdm92nacti();
// Writes .m92 with formc.FormatM92 through a copy renamed into place; the background block only
// when there are manual background points. ErrFlag 1 after a reported failure.
void pwdm92zapis();

// True when 2theta x lies in an enabled excluded region, whose counts are read negated.
bool pwdinskipregion(float x);

// The record format "(fw.d,fw.d,fw.d)" of the first three numbers of line; empty when the line
// does not hold three of them.
std::string pwdm92format(std::string_view line);

}  // namespace vorn
