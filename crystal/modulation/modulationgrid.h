// The grid of internal coordinates shared by the modulation routines, and the reduction of a
// distance along x4 to the central period.
//
// A grid has per internal dimension i = 1..NDimI a start t0(i), nt(i) >= 1 points and a step
// dt(i), and an NDimI x NDimI matrix m (by columns). Point p (1-based, the first dimension
// fastest) lies at x4 = x40 + t0 + m tau, tau(i) = (ind(i) - 1) dt(i).
#pragma once

namespace vorn {

// Number of points of the grid over ndimi dimensions (1 when ndimi < 1).
int gridpoints(const int* nt, int ndimi);
// x4(1..ndimi) of point p.
// Kept in double so that the wave arguments of long grids keep single-precision accuracy.
void gridpointx4(int p, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* m, int ndimi, double* x4);
// d reduced into (-1/2, 1/2] by whole periods.
double reducetocentral(double d);
// 2 pi sum_i KWave(i, k) x4(i) of the current phase, in radians.
double waveargument(int k, const double* x4, int ndimi);

}  // namespace vorn
