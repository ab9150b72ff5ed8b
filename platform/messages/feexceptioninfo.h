// The report of the floating-point exceptions raised since the last report.
#pragma once

namespace vorn {

// Shows one line per raised exception (invalid operation, denormalized operand, divide by
// zero, overflow, underflow; the second and the last only when DelejKontroly > 1) in an
// information box, then clears all the flags.
void feexceptioninfo();

}  // namespace vorn
