/*
 * Holds the colour numbers; resetting also empties the named colour table.
 */
#include "platform/blocks/colors.h"

namespace vorn {

Colors colors;

void resetcolors() { colors = Colors{}; }

}  // namespace vorn
