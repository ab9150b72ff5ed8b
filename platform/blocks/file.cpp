#include "platform/blocks/file.h"

namespace vorn {

File file;

void resetfile() { file = File{}; }

}  // namespace vorn
