#include "platform/edw.h"

namespace vorn {

Edw edw;

void resetedw() { edw = Edw{}; }

}  // namespace vorn
