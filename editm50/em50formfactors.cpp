#include "editm50/em50formfactors.h"

namespace vorn {

Em50ffc em50ffc;

void em50formfactorstakewavefile() {}
void em50formfactorsshowtype() {}
void resetem50formfactors() { em50ffc = Em50ffc{}; }

}  // namespace vorn
