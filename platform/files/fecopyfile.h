// Copy of a file by the system.
#pragma once
#include <string_view>

namespace vorn {

// Copies source to target (names without trailing blanks); a failure is not reported.
void fecopyfile(std::string_view source, std::string_view target);

}  // namespace vorn
