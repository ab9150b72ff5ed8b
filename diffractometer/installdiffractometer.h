// The diffractometer tools' entries in the main program's component slots.
#pragma once

namespace vorn {

void installdiffractometer();

}  // namespace vorn
