#include "crystal/const.h"

namespace vorn {

Formc formc;
Cind cind;
Physica physica;

void resetformc() { formc = Formc{}; }
void resetcind() { cind = Cind{}; }
void resetphysica() { physica = Physica{}; }

}  // namespace vorn
