/*
 * Holds the shared `tahb` object; a reset returns TahbFr to 1 and TahbMax to 0.
 */
#include "platform/blocks/tahb.h"

namespace vorn {

Tahb tahb;

void resettahb() { tahb = Tahb{}; }

}  // namespace vorn
