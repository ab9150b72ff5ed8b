// Basins of the density: gradient paths followed uphill from many points, the capture
// spheres that end them, and the integrand of the basin integration.
#pragma once

namespace vorn {

// Traces the points of xyz(3, n) (Cartesian A) whose done flag is false; state gets one value
// per traced point in their order (1 captured by the atom IAtInt, 2 by another atom), the
// remaining values 0. A break sets ErrFlag and returns.
void chdsearchsource(const float* xyz, const bool* done, int n, int nsub, int* state);
// Capture test of the running points (state 0) of xyz(3, n); ncapt counts the paths that end;
// step is the number of the path step (0 during the start-up). A path that has wandered 15 A
// uncaptured did not converge: it ends with state 2 and is counted in NLost.
void chdcheckifcaptured(const float* xyz, int* state, int n, int& ncapt, int step);
// First generated atom whose capture sphere contains the fractional point x, 0 if none; at
// (when given) gets the fractional position of the image of that atom nearest x.
int chdcapturedby(const float* x, float* at = nullptr);
// props(60, n): element 1 the density of val(10, n); Cancel in the progress window sets ErrFlag.
void chdcalcproperties(const float* val, const float* xyz, float* props, int n);

}  // namespace vorn
