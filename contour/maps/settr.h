// The picture transformation of the displayed map.
#pragma once

namespace vorn {

// Plotting matrix, its inverse and the user-to-pixel scale of the displayed map; for general
// sections also the axis labels and the header fields read again from the map file.
void settr();

}  // namespace vorn
