// Interpolation in the radial density tables of the atom types.
#pragma once

namespace vorn {

// Where the four node values v share one sign, fall off in size and have a convex logarithm
// (up to a bend of 2 % of its fall over the nodes)
// (a core density near its nucleus: a sum of exponentials, which the polynomial through the
// values overshoots by tens of per cent within 0.2 A), their logarithm is interpolated with
// the four-point weights w and true returned with the value in out; else false, and the
// caller interpolates the values themselves.
bool loginter(const float* v, const float* w, float& out);

// finter (four-point Lagrange, the same nodes and ends) with the logarithm where loginter
// takes it.
float radialtab(float x, const float* f, float dx, int n);

}  // namespace vorn
