/*
 * Holds the shared `worksp` object; a reset runs the constructor, which sets PlotMatrix's diagonal
 * to 1.
 */
#include "platform/blocks/worksp.h"

namespace vorn {

Worksp worksp;

void resetworksp() { worksp = Worksp{}; }

}  // namespace vorn
