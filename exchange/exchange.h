// Entry of the import and export component into the main program's slots.
#pragma once

namespace vorn {

void installexchange();

}  // namespace vorn
