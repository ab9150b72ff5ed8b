/*
 * Holds the shared `units` object; a reset sets M50Lack to 11110, all four basic data missing.
 */
#include "platform/blocks/units.h"

namespace vorn {

Units units;

void resetunits() { units = Units{}; }

}  // namespace vorn
