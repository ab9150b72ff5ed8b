/*
 * Defines the shared neighbour list and its reset to an empty state.
 */
#include "crystal/atoms/okoli.h"

namespace vorn {

Okoli okoli;

void resetokoli() { okoli = Okoli{}; }

}  // namespace vorn
