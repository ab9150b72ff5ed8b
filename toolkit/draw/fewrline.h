// One line of a menu or of a scroll window's menu.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// With WIDTH > 0 the line x..x+width, y-MenuLineYd..y is filled with BACKGROUND and the text
// starts 5 caret units in, on the middle of the line; otherwise the text is written at (x, y)
// and nothing is filled. The text is TEXT cut or padded to LEN characters (LEN 0: whole).
// fewrmenuitem hides the "%" and underlines the hot key, which it returns lower-cased in
// HOTKEY (a blank when the text has none).
void fewrmenuitem(float x, float y, float width, std::string_view text, std::string& hotkey, int colour,
                  int background, int len);
// The same with the text written as it is, "%" signs included.
void fewrline(float x, float y, float width, std::string_view text, int colour, int background, int len);

}  // namespace vorn
