/*
 * Holds the tab card; a reset sets KartOk to -1, none.
 */
#include "platform/blocks/kart.h"

namespace vorn {

Kart kart;

void resetkart() { kart = Kart{}; }

}  // namespace vorn
