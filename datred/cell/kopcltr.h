#pragma once

namespace vorn {

// b = a (NDim x NDim), d = c (a cell of 6 values).
void kopcltr(const float* a, float* b, const float* c, float* d);

}  // namespace vorn
