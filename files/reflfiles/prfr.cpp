/*
 * Holds the one prfr block and restores its default options in place.
 */
#include "files/reflfiles/prfr.h"

#include <memory>

namespace vorn {

Prfr prfr;

void resetprfr() {
  std::destroy_at(&prfr);
  std::construct_at(&prfr);
}

}  // namespace vorn
