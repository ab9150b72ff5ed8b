// The read-only attribute of a structure file cleared before the file is used.
#pragma once
#include <string_view>

namespace vorn {

// A read-only file loses the attribute; with mode 1 the user is asked first, and No sets
// ErrFlag = 1 and leaves the attribute. A file that is not read-only is left alone.
void checkfileifnotreadonly(std::string_view name, int mode);

}  // namespace vorn
