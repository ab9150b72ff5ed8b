// Start of the graphics workspace: the installation, the settings and the main window.
#pragma once

namespace vorn {

// inic, then font 3 at the basic character size when the graphics are on.
void openworkspace();

}  // namespace vorn
