// The slider of a scroll window's bar.
#pragma once

namespace vorn {

// Draws the track and the slider at the place of the first line shown.
void fesbwkresliplovak(int i);
// Moves the slider's top as near Y as the track allows, gives that top in YOUT and shows the
// page that belongs to it.
void fesbwpohniplovak(int i, float y, float& yout);

}  // namespace vorn
