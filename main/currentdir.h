// CurrentDir of the main program: the working directory ending with the separator.
#pragma once

namespace vorn {

void refreshcurrentdir();

}  // namespace vorn
