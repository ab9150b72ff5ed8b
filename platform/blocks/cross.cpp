/*
 * Keeps the box table; resetting reruns the constructor's non-zero fills.
 */
#include "platform/blocks/cross.h"

namespace vorn {

Cross cross;

void resetcross() { cross = Cross{}; }

}  // namespace vorn
