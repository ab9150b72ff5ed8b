// Erasing a text, and rewriting a shown text in place.
#pragma once
#include <string_view>

namespace vorn {

// Fills the rectangle that TEXT takes at (x, y) with COLOUR; ID places it like feoutst.
void fetexterase(int id, float x, float y, std::string_view text, std::string_view just, int colour);
// Replaces the shown text OLD by NEW, redrawing only the characters that differ.
void ferewritestring(int id, float x, float y, std::string_view old, std::string_view neu,
                     std::string_view just, int background, int colour);

}  // namespace vorn
