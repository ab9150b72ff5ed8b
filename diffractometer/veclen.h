// Lengths and angles in the current phase's metric, for the reciprocal-layer viewers.
#pragma once

namespace vorn {

// sqrt(v' M v): M the direct metric tensor for kind 0, the reciprocal one otherwise.
float veclen(const float* v, int kind);
// u' M v / (|u| |v|); exactly sgn(u' M v) when |u' M v| is within 1e-5 of |u| |v|, so that
// arccos never sees an argument beyond [-1, 1].
float cosangle(const float* u, const float* v, int kind);
float sgn(float x);
// qp: the reciprocal vector q projected onto the reciprocal plane perpendicular to the direct
// direction uvw.
void prumet(const float* q, const int* uvw, float* qp);

}  // namespace vorn
