// Yes/no questions of the main program on the console: the information lines, the question
// and " (y/n)"; an empty answer or the end of input takes the default.
#pragma once
#include <initializer_list>
#include <string_view>

namespace vorn {

bool askyesno(std::initializer_list<std::string_view> lines, std::string_view question,
              bool yesdefault);

}  // namespace vorn
