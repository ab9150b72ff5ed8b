// The read-only attribute of a file.
#pragma once
#include <string_view>

namespace vorn {

bool fereadonly(std::string_view name);
void feresetreadonly(std::string_view name);

}  // namespace vorn
