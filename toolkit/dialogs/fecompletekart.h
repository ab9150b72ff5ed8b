// Completing the tab card: the tabs laid out and the card drawn.
#pragma once

namespace vorn {

// Fits the tabs to whole pixels, cuts titles to their tabs and draws the card with PAGE in
// front; that page's dialog becomes the current one.
void fecompletekart(int page);

}  // namespace vorn
