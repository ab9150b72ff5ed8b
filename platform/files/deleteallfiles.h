// Deleting the files that match a pattern.
#pragma once
#include <string_view>

namespace vorn {

// pattern: a directory part and a name with "*" and "?". Names and mask are compared ignoring
// case; each file is deleted by its real name. A directory part that begins with "." is not
// taken as a directory: the whole pattern is then the mask for the current directory.
void deleteallfiles(std::string_view pattern);

}  // namespace vorn
