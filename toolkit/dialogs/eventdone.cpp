/*
 * Zeroes the event's type and both its numbers, leaving the other event words alone.
 */
#include "toolkit/dialogs/eventdone.h"

#include "platform/blocks/event.h"

namespace vorn {

void eventdone() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

}  // namespace vorn
