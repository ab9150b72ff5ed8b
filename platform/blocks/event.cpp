/*
 * Holds the event record; resetting also clears both modifier keys.
 */
#include "platform/blocks/event.h"

namespace vorn {

Event event;

void resetevent() { event = Event{}; }

}  // namespace vorn
