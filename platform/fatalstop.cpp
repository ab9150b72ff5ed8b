#include "platform/fatalstop.h"

#include <cstdio>
#include <cstdlib>

namespace vorn {

void fatalstop() {
  std::fflush(nullptr);
  std::exit(1);
}

}  // namespace vorn
