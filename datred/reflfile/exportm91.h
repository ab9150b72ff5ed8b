// The maker of the refinement reflection file: .m95 through the filtering pass, the common
// scale and the averaging into .m91, with the limits in .m50, the coverage and the summary
// section "makem91"; everything reported in the listing .rre.
#pragma once

namespace vorn {

void exportm91();

}  // namespace vorn
