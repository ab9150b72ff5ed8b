#include "platform/grc.h"

namespace vorn {

Grc grc;

void resetgrc() { grc = Grc{}; }

}  // namespace vorn
