/*
 * Holds the one plochy block; a reset rebuilds it with no faces.
 */
#include "files/reflfiles/plochy.h"

#include <memory>

namespace vorn {

Plochy plochy;

void resetplochy() {
  std::destroy_at(&plochy);
  std::construct_at(&plochy);
}

}  // namespace vorn
