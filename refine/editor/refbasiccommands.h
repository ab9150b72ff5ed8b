// The dialogs "Basic commands" and "Convergence options" of the refine command editor, over
// the editing copy of the refine keywords.
#pragma once

namespace vorn {

void refbasiccommands();
void refconvcommands();

}  // namespace vorn
