// Read-out fields 1 to 10: small yellow boxes where graph and map locators show coordinates.
#pragma once
#include <string_view>

namespace vorn {

// Field iw at x..x+dx, y..y+dy, relative to dialog id when id > 0; the screen under it is
// saved, nothing is drawn.
void fewinfmake(int iw, int id, float x, float y, float dx, float dy);
// Shows text in a made field.
void fewinfwrite(int iw, std::string_view text);
// Fills a showing field with the dialog background.
void fewinfclose(int iw);
// Puts back the screen under the field.
void fewinfremove(int iw);

}  // namespace vorn
