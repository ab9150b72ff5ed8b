// The space-group test of the measured reflections: the test set from .m95 (made from .m91
// when needed), the four test steps, and the accepted group written into .m50 and .m94.
#pragma once

namespace vorn {

// status 1 when a new group was accepted (or the space-group step changed the cell setting),
// otherwise 0.
void drsgtest(int& status);

// .m95 made from the structure's .m91 (import report of kind 99, diffractometer angles 0,
// correction factors 1), written to a copy and renamed; false after a failure (reported).
bool drm95fromm91();

}  // namespace vorn
