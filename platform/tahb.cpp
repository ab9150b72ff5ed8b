/*
 * Defines the shared tahb block and resets it to its defaults, TahbFr 1 and TahbMax 0.
 */
#include "platform/tahb.h"

namespace vorn {

Tahb tahb;

void resettahb() { tahb = Tahb{}; }

}  // namespace vorn
