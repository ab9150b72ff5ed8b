// The question at the regular end of a component whether to open its listing.
#pragma once
#include <string_view>

namespace vorn {

// Asks "Open the listing?" under "Regular end of " NAME (x, y < 0 centre the box; TIMEOUT in
// milliseconds, 0 none, answers No when it runs out). Yes closes the listing unit and opens the
// structure's base name with the extension EXT in the built-in viewer or in the editor.
void feshowlisting(float x, float y, std::string_view name, std::string_view ext, int timeout);

}  // namespace vorn
