// Systematic extinction of one reflection in the (super)space group of the current phase.
#pragma once

namespace vorn {

// True when the reflection ih (NDim indices) is extinct by a centring vector or by an
// operator of composite part isw that leaves it invariant.
bool systextref(const int* ih, int isw);

}  // namespace vorn
