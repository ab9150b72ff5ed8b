/*
 * Holds the one zakladd block and rebuilds it with its defaults.
 */
#include "files/reflfiles/zakladd.h"

#include <memory>

namespace vorn {

Zakladd zakladd;

void resetzakladd() {
  std::destroy_at(&zakladd);
  std::construct_at(&zakladd);
}

}  // namespace vorn
