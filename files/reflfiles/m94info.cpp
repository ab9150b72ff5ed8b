/*
 * Holds the one m94info block and rebuilds it in place with its defaults.
 */
#include "files/reflfiles/m94info.h"

#include <memory>

namespace vorn {

M94info m94info;

void resetm94info() {
  std::destroy_at(&m94info);
  std::construct_at(&m94info);
}

}  // namespace vorn
