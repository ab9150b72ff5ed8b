// Form-factor tables in steps converted to the equidistant grid of the basic data.
#pragma once
#include <string_view>

namespace vorn {

// src: 62 values on SinThLTab (on SinThLTabH when name is exactly "H"); dst: 121 values at
// s = 0, 0.05, ..., 6 A^-1, each from the cubic through the four grid points around s.
void tablefftoequidistant(const float* src, float* dst, std::string_view name);

}  // namespace vorn
