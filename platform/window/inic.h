// Start and end of the graphics: the installation, the settings, the main window and its
// canvas (x from 0 to 279.4, y upwards), the off-screen copy and the font measurement.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

void inic();
// Units over the whole drawing area, WIDTH across, and the graph-area record read back.
void setcanvasunits(float width);
void fegrquit();
// At the end of a window's run: the size the user gave the main window (none where it kept
// its opening size) into the settings, for the next start; nothing written when it is the one
// they hold, in a batch run or from the listing viewer.
void feremembersize();
void feviewclose();
void derivesmallfontsize(float& width, float& height, float& corr);
void fewindowtitle(std::string_view text);
void fecharsize(int mode);
void fegrcharfont(int n);

}  // namespace vorn
