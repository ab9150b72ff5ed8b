// Whether symmetry operators keep the superspace metric of the current phase.
#pragma once

namespace vorn {

// R G* R^T = G* within 1e-7 per element, R the NDim x NDim rotation (by columns) and G* the
// reciprocal superspace metric MetricRecSuper of the current phase.
bool symmkeepsmetric(const float* rot);
// The first operator of composite part 1 of the current phase that breaks the metric, 0 when
// every one keeps it.
int symmmetricbreaker();

}  // namespace vorn
