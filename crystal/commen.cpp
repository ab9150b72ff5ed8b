#include "crystal/commen.h"

#include <memory>

namespace vorn {

Commen commen;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetcommen() {
  std::destroy_at(&commen);
  std::construct_at(&commen);
}

}  // namespace vorn
