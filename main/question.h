// Yes/no question of the main program, with optional information lines above it.
#pragma once
#include <initializer_list>
#include <string_view>

namespace vorn {

bool askyesno(std::initializer_list<std::string_view> lines, std::string_view question,
              bool yesdefault);

}  // namespace vorn
