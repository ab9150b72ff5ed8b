#include "refine/powder/pwdr.h"

#include <memory>

namespace vorn {

Pwdr pwdr;

// In place: the block is too large for a temporary on the stack.
void resetpwdr() {
  std::destroy_at(&pwdr);
  std::construct_at(&pwdr);
}

}  // namespace vorn
