// The user equations of the store, read by name, turned into the compressed parameter
// numbers of the run; the internal coordinate t40 of a crenel atom is replaced by the
// coordinates it depends on.
#pragma once

namespace vorn {

// Equations 1..NEqUser. Nothing is reported: an owner that matches nothing or a code that
// cannot be resolved leaves 0 (a phase name that matches no phase -27040) for seteq to reject.
void userequationnumbers();

// A local code of ktera for owner a (atom slot, or position -(20 (m - 1) + p)) into its
// compressed number within the owner's record; false when it cannot be resolved.
bool refcompressedcode(int& code, int a, int ortho, int& t40);

}  // namespace vorn
