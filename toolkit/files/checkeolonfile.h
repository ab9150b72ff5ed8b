// Files with line ends of another system, converted to the system's own before reading.
#pragma once
#include <string_view>

namespace vorn {

// Line-end kinds: -1 CR LF, 1 LF, 2 CR alone.
constexpr int EolCrLf = -1;
constexpr int EolLf = 1;
constexpr int EolCr = 2;

// The kind of the first line end among the first 256 bytes of the file; 0 when there is none
// (or the file cannot be read).
int lineendkind(std::string_view name);
// For the structure's own files only: a file of the user is read as it stands (the units read
// CR, LF and CR LF line ends) and never rewritten. A file whose first line end is not the
// system's own (OsCode) is rewritten with the own line ends, through the work file of the
// structure's base name + ".l99". mode 1 asks once for the structure's basic files, 2 asks for
// this file, 0 or less converts without asking. Every byte other than the line ends is kept; a
// last line without a line end stays without one.
// ErrFlag = 1 when the file cannot be opened or converted, or the user declines.
void checkeolonfile(std::string_view name, int mode);

}  // namespace vorn
