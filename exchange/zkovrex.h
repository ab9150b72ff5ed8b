// Import of a structure from a KOVREX control file (.ctl) and its SHELX-layout reflections.
#pragma once

namespace vorn {

void zkovrex();

}  // namespace vorn
