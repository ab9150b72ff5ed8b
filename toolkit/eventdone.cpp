/*
 * Marks the current event as handled by zeroing its type and numbers.
 */
#include "toolkit/eventdone.h"

#include "platform/event.h"

namespace vorn {

void eventdone() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

}  // namespace vorn
