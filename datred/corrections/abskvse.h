// The dialog "Define absorption parameters": the kind of absorption correction, its sample
// (radius, grid, faces), mu typed or from the formula, and the run of the correction.
#pragma once
#include <string>

namespace vorn {

// ErrFlag set after Esc, a formula without weights or cross sections, or a failed run.
void abskvse();
// The line of the summary fragment: "absorption:", the kind (i3), mu, TrMin and TrMax (f9.4).
std::string absorptionline(int kind, float mi, float trmin, float trmax);

}  // namespace vorn
