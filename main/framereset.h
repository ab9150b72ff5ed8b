// The main program's part of the global reset before each menu: which structure files
// exist, the basic data read again when .m50 changed, and the error state cleared.
#pragma once

namespace vorn {

void framereset();

}  // namespace vorn
