// Starting a tab card: the frame dialog with its title and button strip.
#pragma once
#include <string_view>

namespace vorn {

// A card at x, y (-1 centres) WIDTH wide with LINES wide lines per page and TITLE, with the
// standard Esc and Ok buttons. Without a free slot for its first page nothing is left built,
// the message is shown and ErrFlag set.
void fecreatekart(float x, float y, float width, int lines, std::string_view title);
void fecreatekartuzky(float x, float y, float width, int lines, std::string_view title);
// The same with the frame's ESC and OK options: 0 the standard button, k > 0 the caller's
// k-th button, < 0 none.
void fekartcreate(float x, float y, float width, int lines, std::string_view title, int esc, int ok);

}  // namespace vorn
