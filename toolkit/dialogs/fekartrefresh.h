// Suspending the tab card while a dialog or menu is open over it.
#pragma once

namespace vorn {

// ON 0 hides an active card from the hit test and the event wait (its page count, button
// count and button states are kept); any other value puts the kept values back. One set is
// kept: suspensions do not nest.
void fekartrefresh(int on);

}  // namespace vorn
