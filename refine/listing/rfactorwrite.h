// The R factors of a cycle into the progress window, .l79 and the run's summary fragment.
#pragma once

namespace vorn {

// After every pass, before the solution: window lines in infow, the cycle's records on unit 79,
// the summary records on unit 89, and the Rw history of rfact.
void rfactorwrite();

}  // namespace vorn
