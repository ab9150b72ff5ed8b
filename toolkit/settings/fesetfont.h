// The "Set font" dialog: scales of the basic font with a preview.
#pragma once

namespace vorn {

// changed is true when Ok ended the dialog and a scale moved by more than 0.001; the scales
// BasicFontXScale and BasicFontYScale then take the new values.
void fesetfont(bool& changed);

}  // namespace vorn
