// Element tables over photon energy in the installation data ("absor.dat", "anom.dat").
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The table's path in the installation: "source/data/<file>", or "formfac/<file>" on the
// older host layout.
std::string installdatafile(std::string_view file);

// Reads the block of element el (first word of its name line, case ignored; the line after it
// is a heading) of the table `file`, whose data lines hold an energy (keV) and ncol values in
// increasing energy, and gives the four-point Lagrange interpolation of each column at e0 keV
// through the two tabulated energies at or below e0 and the two above (an energy equal to e0
// belongs to the lower pair). When e0 lies below the second tabulated energy the first four
// points serve, and nothing below the first. false, with out untouched, when the file, the
// element or enough readable points are missing. ncol is 1 or 2.
bool readenergywindow(std::string_view file, std::string_view el, double e0, int ncol,
                      double* out);

}  // namespace vorn
