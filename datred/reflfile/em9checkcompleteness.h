// Coverage of the refinement reflection file: the share of the reflections allowed up to the
// measured resolution that .m91 holds, in the eight shells of slimits, and the theta up to
// which it stays above 95 %.
#pragma once

namespace vorn {

// thmax the largest theta of .m91 (degrees), mmax the largest satellite orders (three). The
// result goes to em9basic (ThFull, CovFull) and the listing.
void em9checkcompleteness(float thmax, const int* mmax);

}  // namespace vorn
