// The listing file of the current directory.
#pragma once
#include <string_view>

namespace vorn {

// Writes into file the subdirectories of "." as "[name]", then the files as bare names, each
// group in ascending order of character codes; names keep their case, at most 128 characters.
void fedirlist(std::string_view file);

}  // namespace vorn
