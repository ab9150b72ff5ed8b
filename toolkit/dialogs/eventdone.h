// The event words cleared once a dialog's caller has handled the event at a check point.
#pragma once

namespace vorn {

void eventdone();

}  // namespace vorn
