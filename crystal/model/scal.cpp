#include "crystal/model/scal.h"

#include <memory>

namespace vorn {

Scal scal;
Scals scals;
Comsg comsg;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetscal() {
  std::destroy_at(&scal);
  std::construct_at(&scal);
}

void resetscals() {
  std::destroy_at(&scals);
  std::construct_at(&scals);
}

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetcomsg() {
  std::destroy_at(&comsg);
  std::construct_at(&comsg);
}

}  // namespace vorn
