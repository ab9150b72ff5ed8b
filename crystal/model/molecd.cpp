#include "crystal/model/molecd.h"

#include <memory>

namespace vorn {

Molecd molecd;
Atmol atmol;

// Rebuilt in place: the blocks are too large for a temporary on the stack.
void resetmolecd() {
  std::destroy_at(&molecd);
  std::construct_at(&molecd);
}

void resetatmol() {
  std::destroy_at(&atmol);
  std::construct_at(&atmol);
}

}  // namespace vorn
