// The R-factors overview of a run, from the cycle records of .l79.
#pragma once

namespace vorn {

// The rows of the last six cycles ("cycles" - 5 .. "cycles") per table; .l79 (unit 79) is
// closed and deleted.
void pisrfac();

}  // namespace vorn
