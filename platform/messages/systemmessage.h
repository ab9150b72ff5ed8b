// The system message box of the start-up, used before the main window exists: the caption and
// the text go to standard error and the program ends with a non-zero status.
#pragma once
#include <string_view>

namespace vorn {

[[noreturn]] void fesystemmessagestop(std::string_view caption, std::string_view text);

}  // namespace vorn
