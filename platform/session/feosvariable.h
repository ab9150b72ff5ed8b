// The value of an environment variable, for the installation and the outside programs.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// value becomes the variable's value, empty when it is not set.
void feosvariable(std::string_view name, std::string& value);

}  // namespace vorn
