#include "crystal/maths/spherharmtables.h"

namespace vorn {

const SpHTables sphtables;

}  // namespace vorn
