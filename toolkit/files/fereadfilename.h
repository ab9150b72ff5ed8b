// A one-line dialog that asks for a file name, with "%Browse" opening the file manager.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// name (in/out) the file name; filter goes to the file manager; ich 0 after Ok, 1 after Esc
// and after an Ok with a name longer than name (an Error; name is left as it was).
void fereadfilename(std::string& name, std::string_view title, std::string_view filter, int& ich);

}  // namespace vorn
