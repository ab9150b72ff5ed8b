// Correlations of the refined terms of the constraint equations, kept from the inverse of the
// cycle's solution, so that a dependent parameter gets its s.u. from the covariances of the
// terms it is made of.
#pragma once
#include <vector>

namespace vorn {

// a: the inverse of the normal matrix of order n, packed by columns (element (j, i), j <= i,
// at i (i - 1) / 2 + j - 1); places: the global numbers of the refined parameters in order.
// Replaces what was kept.
void equationcorrkeep(const double* a, int n, const std::vector<int>& places);
void equationcorrclear();
// The kept correlation of the global parameters g1 and g2 (1 for g1 == g2); false when none is
// kept.
bool equationcorr(int g1, int g2, double& r);

}  // namespace vorn
