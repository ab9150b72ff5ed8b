// Scattering data of the atom types of the current phase from the installation's data files.
#pragma once
#include <string>

namespace vorn {

// Every type 1..NAtFormula by its element symbol: weight, radius, colour and the data of the
// radiation (X-rays: f', f'' of the tube line LamType from "atoms.dat", or from "anom.dat"
// for another wave length, and with the multipole model the Slater exponents and orbital
// populations; neutrons: the scattering lengths). A value not in the file stays as it was.
void em50readallformfactors();
// The same for type k under its full name (such as Fe3+); "anom.dat" is searched under the
// element. A colour that does not read becomes blank. Unless quiet the Atom form factors page
// shows the values.
void em50formfactorsfromfile(const std::string& name, int k, bool quiet);

}  // namespace vorn
