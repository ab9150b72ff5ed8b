// The basin integration program: atoms, grid and capture radii, and per atom the number of
// electrons in its basin, listed in .inb.
#pragma once
#include <vector>

namespace vorn {

void tpintegration();
// Both passes of the basin of atom a (IAtInt, BetaRad and XCart set), the 60 sums added into
// sums; false after a cancel or an error (ErrFlag set).
bool tpbasin(int a, double* sums);
// The dialog of the capture radii (CapRad of the atoms 1..n); Esc puts back saved.
void tpcaptureradii(int n, const std::vector<float>& saved);

}  // namespace vorn
