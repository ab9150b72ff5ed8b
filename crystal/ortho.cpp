#include "crystal/ortho.h"

#include <memory>
#include <string>

namespace vorn {

Ortho ortho;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetortho() {
  std::destroy_at(&ortho);
  std::construct_at(&ortho);
  ortho.OrthoLimit.fill(65.f);
  ortho.OrthoName.fill(std::string(12, ' '));
}

static const bool orthoReady = (resetortho(), true);

}  // namespace vorn
