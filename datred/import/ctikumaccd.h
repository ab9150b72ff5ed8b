// The ".sum" file of Kuma CCD data: orientation, wave length, monochromator, the modulation
// vector of the integration and the index transformation to the structure's indices.
#pragma once

namespace vorn {

// Opens, reads and closes the ".sum" file beside DataFile; ErrFlag 1 after a message or Esc.
void ctikumaccd();

}  // namespace vorn
