#include "main/framestate.h"

namespace vorn {

Mainprog mainprog;

void resetmainprog() { mainprog = Mainprog(); }

}  // namespace vorn
