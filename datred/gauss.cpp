/*
 * Holds the shared grid; a reset puts a newly constructed block in its place.
 */
#include "datred/gauss.h"

namespace vorn {

Gauss gauss;

void resetgauss() { gauss = Gauss{}; }

}  // namespace vorn
