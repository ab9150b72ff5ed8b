// The text of an edit window with its caret and overflow marks.
#pragma once
#include <string_view>

namespace vorn {

// Draws edit window I: MODE 0 afresh, any other mode only what changed since it was drawn
// last; CARET 1 when the window has the caret, whose view then follows the caret.
void fedrtx(int i, int mode, int caret);
// The same after storing TEXT (256 characters) as the window's text.
void feredrtx(int i, int mode, int caret, std::string_view text);
// Toggles the caret triangle (exclusive-or), unless one toggle is to be skipped.
void fezmenkurzor();
// The tab card asks that the next toggle draws nothing.
void fezmenkurzorskip();
// Forgets what the text drawing remembers of the screen.
void resetfedrtx();

}  // namespace vorn
