// The page shown by a scroll window, and its selected line.
#pragma once

namespace vorn {

// Shows the page that begins at line FIRST (kept within the file) and draws the slider.
void fesbwshow(int i, int first);
// The same without the slider, while it is dragged.
void fesbwshowpohni(int i, int first);
void fesbwlinedown(int i);
void fesbwlineup(int i);
void fesbwpagedown(int i);
void fesbwpageup(int i);
// A menu selects the line of row K of the page and draws it highlighted; a text only clears
// the selection.
void fesbwitemon(int i, int k);
// Clears the selection; a menu draws row K plain again.
void fesbwitemoff(int i, int k);

}  // namespace vorn
