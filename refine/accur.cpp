/*
 * Defines the shared accur block and restores its default values.
 */
#include "refine/accur.h"

namespace vorn {

Accur accur;

void resetaccur() { accur = Accur(); }

}  // namespace vorn
