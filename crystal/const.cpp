/*
 * Defines the shared constant blocks; resetformc restores the default record formats.
 */
#include "crystal/const.h"

namespace vorn {

Formc formc;
Cind cind;
Physica physica;

void resetformc() { formc = Formc{}; }

}  // namespace vorn
