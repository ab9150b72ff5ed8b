#include "crystal/cm4.h"

#include <memory>
#include <string>

namespace vorn {

Cm4 cm4;
Csm4 csm4;

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetcm4() {
  std::destroy_at(&cm4);
  std::construct_at(&cm4);
  cm4.Atom.fill(std::string(8, ' '));
}

static const bool cm4Ready = (resetcm4(), true);

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetcsm4() {
  std::destroy_at(&csm4);
  std::construct_at(&csm4);
}

}  // namespace vorn
