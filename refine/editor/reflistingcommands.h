// The dialogs "Listing commands" and "Select reflections to be used in the refinement" of the
// refine command editor, over the editing copy of the refine keywords and the skip flags.
#pragma once

namespace vorn {

void reflistingcommands();
void selectreflections();

}  // namespace vorn
