/*
 * Holds the run's switches; a reset turns RoundAsActa back on.
 */
#include "platform/blocks/control.h"

namespace vorn {

Control control;

void resetcontrol() { control = Control{}; }

}  // namespace vorn
