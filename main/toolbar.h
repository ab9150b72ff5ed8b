// The toolbar of the nine Run icons under the menu bar.
#pragma once

namespace vorn {

// Opens icons 1..9 with the greying of Run lines 1 and 8, and records the Ctrl letters.
void opentoolbar();
void removetoolbar();
// The icon (1..9) under (x, y), 0 when there is none.
int toolbaricon(float x, float y);

}  // namespace vorn
