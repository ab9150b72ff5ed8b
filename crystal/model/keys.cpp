#include "crystal/model/keys.h"

#include <memory>

namespace vorn {

Keys keys;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetkeys() {
  std::destroy_at(&keys);
  std::construct_at(&keys);
}

}  // namespace vorn
