#include "crystal/model/twin.h"

#include <memory>

namespace vorn {

Twin twin;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resettwin() {
  std::destroy_at(&twin);
  std::construct_at(&twin);
}

}  // namespace vorn
