/*
 * Holds the shared `colors` object; a reset assigns a newly built Colors over it.
 */
#include "platform/colors.h"

namespace vorn {

Colors colors;

void resetcolors() { colors = Colors{}; }

}  // namespace vorn
