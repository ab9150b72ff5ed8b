// Anomalous-scattering terms of the elements from the installation's "anom.dat".
#pragma once
#include <string_view>

namespace vorn {

// f' and f'' of element sym at E0 = 12.39852 / LamAve keV: four-point Lagrange interpolation
// between the two tabulated energies at or below E0 and the two above, each rounded to 0.0001.
// Both 0 when the file, the element or enough points are missing.
void em50readanom(std::string_view sym, float& f1, float& f2);

}  // namespace vorn
