#include "crystal/model/waves.h"

#include <memory>

namespace vorn {

Waves waves;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetwaves() {
  std::destroy_at(&waves);
  std::construct_at(&waves);
}

}  // namespace vorn
