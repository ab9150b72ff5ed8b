/*
 * Defines the one shared mainprog object and resets it to its initial values.
 */
#include "main/main.h"

namespace vorn {

Mainprog mainprog;

void resetmainprog() { mainprog = Mainprog(); }

}  // namespace vorn
