// Drive letters of the system: bit k set when drive "A" + k exists.
#pragma once

namespace vorn {

// The file system has one root and no drive letters, so the mask is empty.
int DllGetLogicalDrives();

}  // namespace vorn
