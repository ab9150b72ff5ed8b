// Program-wide constants set once at start-up, after the main window exists.
#pragma once

namespace vorn {

void setconstants();

}  // namespace vorn
