// Whether a file exists, and its size.
#pragma once
#include <string_view>

namespace vorn {

// True when the file exists and is not empty; an empty file is left as it is. A name that
// is an extension alone (".m40") is false without asking the system. Sets ErrFlag to 1 when
// the system cannot be asked.
bool existfile(std::string_view name);
// Size in bytes; -1 when it cannot be obtained.
int fefilesize(std::string_view name);

}  // namespace vorn
