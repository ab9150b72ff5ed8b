#include "toolkit/fevoid.h"

namespace vorn {

void fevoid() {}

}  // namespace vorn
