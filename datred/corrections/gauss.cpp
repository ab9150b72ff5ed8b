/*
 * Holds the one shared grid block and resets it to defaults.
 */
#include "datred/corrections/gauss.h"

namespace vorn {

Gauss gauss;

void resetgauss() { gauss = Gauss{}; }

}  // namespace vorn
