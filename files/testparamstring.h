// Check of a typed list of refinable-parameter names, such as the words of a "fixed" command.
#pragma once
#include <string>

namespace vorn {

// The name readers of the refinement, which lives above this library and installs them here.
// Each lowers the name in place; 0 means not such a name.
struct ParameterNames {
  int (*ktera)(std::string& name) = nullptr;    // atom or molecule parameter: its local code
  int (*kterasc)(std::string& name) = nullptr;  // parameter outside the atoms: its index
};
extern ParameterNames parameternames;
void resetparameternames();

// Words "name" or "name[atoms]" checked in order; message blank when all pass, else the first
// failure (cut to the size of message when it has one). Words are lowered in place, the atom
// names inside brackets keep the spelling of testatomstring. Without installed readers the
// names themselves are not checked.
void testparamstring(std::string& text, int wildok, std::string& message);

}  // namespace vorn
