// X-ray absorption cross-sections of the elements from the installation's "absor.dat".
#pragma once
#include <string_view>

namespace vorn {

// The cross-section (barns per atom) of element el at E0 = 12.39852 / LamAve keV: four-point
// Lagrange interpolation between the two tabulated energies at or below E0 and the two above,
// rounded to a whole number. 0 when the file, the element or enough points are missing.
float em50readabsor(std::string_view el);

}  // namespace vorn
