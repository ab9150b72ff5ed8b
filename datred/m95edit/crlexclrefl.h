// The dialog that disables and enables reflections of the structure's .m95.
#pragma once

namespace vorn {

void crlexclrefl();

}  // namespace vorn
