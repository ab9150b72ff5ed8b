/*
 * Answers with an empty drive mask, whatever the system holds.
 */
#include "platform/dll/dlllogicaldrives.h"

namespace vorn {

int DllGetLogicalDrives() { return 0; }

}  // namespace vorn
