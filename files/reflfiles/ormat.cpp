/*
 * Holds the one ormat block and reconstructs it at the same address.
 */
#include "files/reflfiles/ormat.h"

#include <memory>

namespace vorn {

Ormat ormat;

void resetormat() {
  std::destroy_at(&ormat);
  std::construct_at(&ormat);
}

}  // namespace vorn
