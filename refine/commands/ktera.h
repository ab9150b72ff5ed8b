// Parameter names back to numbers: the generic local code of an atom or molecule parameter
// (ktera) and the global index of a parameter outside the atoms (kterasc).
#pragma once
#include <string>

namespace vorn {

// name is lowered in place; on success displacement, TLS, anharmonic and multipole names get
// their capital first letter (u12 becomes U12). 0 when the name is no such parameter.
int ktera(std::string& name);
// name is lowered in place, the profile labels ("GU", "LXe", "S/L" ...) take their spelling.
// 0 when the name is no such parameter.
int kterasc(std::string& name);

// Fills the parameter-name slot of the command-text checks with these two.
void installparameternames();

}  // namespace vorn
