// Start of the listing viewer's own window: 95 % of the screen, centred, with a canvas 4/3 as
// wide in units as the main window's, so that the same font scale gives smaller characters.
#pragma once

namespace vorn {

// Called after the main window's graphics were closed; ViewerMode stays true until the
// viewer closes its window.
void feviewinic();

}  // namespace vorn
