// Bringing a page of the tab card to the front.
#pragma once

namespace vorn {

// The card as it looked with PAGE in front comes back (drawn afresh the first time) and that
// page's dialog becomes current; nothing for the page already in front.
void feprepnilistek(int page);

}  // namespace vorn
