/*
 * Holds the shared integration blocks; a reset assigns a freshly constructed object.
 */
#include "refine/sf/cm4sup.h"

namespace vorn {

Cm4sup cm4sup;
IntGrid intgrid;

void resetcm4sup() { cm4sup = Cm4sup(); }
void resetintgrid() { intgrid = IntGrid(); }

}  // namespace vorn
