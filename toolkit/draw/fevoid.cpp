#include "toolkit/draw/fevoid.h"

namespace vorn {

void fevoid() {}

}  // namespace vorn
