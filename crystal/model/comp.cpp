#include "crystal/model/comp.h"

#include <memory>

namespace vorn {

Comp comp;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetcomp() {
  std::destroy_at(&comp);
  std::construct_at(&comp);
  comp.NCompPhase.fill(1);
}

static const bool compReady = (resetcomp(), true);

}  // namespace vorn
