// Check of a typed list of refinable-parameter names, such as the words of a "fixed" command.
#pragma once
#include <string>

namespace vorn {

// The name readers of the refinement, which lives above this library and installs them here.
// Each lowers the name in place; 0 means not such a name.
struct ParameterNames {
  int (*ktera)(std::string& name) = nullptr;    // atom or molecule parameter: its local code
  int (*kterasc)(std::string& name) = nullptr;  // parameter outside the atoms: its index
  // The name of the parameter of global index k (blank when none) and its owner: an atom, a
  // molecule position or a phase, blank when it has none.
  void (*indexname)(int k, std::string& owner, std::string& name) = nullptr;
};
extern ParameterNames parameternames;
void resetparameternames();

// The name of the parameter of global index k as the listings give it ("GW", "x"), or "" when
// the refinement's names are not installed or it has none; owner as indexname gives it.
std::string parametername(int k, std::string& owner);

// Words "name" or "name[atoms]" checked in order; message blank when all pass, else the first
// failure (cut to the size of message when it has one). Words are lowered in place, the atom
// names inside brackets keep the spelling of testatomstring. Without installed readers the
// names themselves are not checked.
void testparamstring(std::string& text, int wildok, std::string& message);

}  // namespace vorn
