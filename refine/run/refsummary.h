// The Fo/Fc summary run: base.xsm lists each reflection of a final Fo/Fc list with the
// measured reflections of base.m95 that are symmetry-equivalent to it.
#pragma once

namespace vorn {

// Selects the measured reflections, runs the refinement with no cycles and every reflection
// listed, writes base.xsm and puts .m50, .ref, .m80 and .m83 back as they were.
void refsummary();

}  // namespace vorn
