#include "datred/datred.h"

#include <memory>

namespace vorn {

Sgtest sgtest;
SgRefl sgrefl;

void resetsgtest() {
  std::destroy_at(&sgtest);
  std::construct_at(&sgtest);
}

}  // namespace vorn
