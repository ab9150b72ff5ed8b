// The "Intensities" dialog of the reciprocal-layer viewer: the value limits of the spot sizes
// and colours and the colour bands.
#pragma once

namespace vorn {

// Edits the spot settings; Ok redraws the layer, Esc restores every setting.
void questint();
// The colour band one step lower (dir -1) or higher (+1), cycling over 31 .. 191.
int nextband(int band, int dir);

}  // namespace vorn
