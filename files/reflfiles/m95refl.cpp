/*
 * Holds the one m95refl record; a reset restores its member defaults in place.
 */
#include "files/reflfiles/m95refl.h"

#include <memory>

namespace vorn {

M95refl m95refl;

void resetm95refl() {
  std::destroy_at(&m95refl);
  std::construct_at(&m95refl);
}

}  // namespace vorn
