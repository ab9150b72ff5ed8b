// The dialog "Weighting scheme" of the refine command editor.
#pragma once

namespace vorn {

void weightingscheme();

}  // namespace vorn
