// Labels with an underlined hot key, and their width.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Writes TEXT at (x, y) like feoutst, the character after the first "%" in HOTCOLOUR and
// underlined (HOTCOLOUR < 0: neither); the "%" is not shown. HOTKEY gets that character in lower
// case, a blank when the text has no "%".
void feoutstunder(int id, float x, float y, std::string_view text, std::string_view just, int colour,
                  int hotcolour, std::string& hotkey);
// TEXT as drawn: its first "%" removed.
std::string withouthotkey(std::string_view text);
// Width of TEXT (its first 80 characters) as drawn with its first "%" removed.
float fetxlengthunder(std::string_view text);

}  // namespace vorn
