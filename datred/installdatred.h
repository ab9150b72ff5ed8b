// Fills the main program's slots of the data-reduction component.
#pragma once

namespace vorn {

void installdatred();

}  // namespace vorn
