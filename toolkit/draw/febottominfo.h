// The two text lines of the main window: the header above the graph window and the status
// line under it. Each is drawn again only when its text changes.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

void feheaderinfo(std::string_view text);
// Blank: "Structure: " with the current directory and the structure (or "---");
// "#prazdno#": an empty line. Nothing without graphics.
void febottominfo(std::string_view text);
// The lines as shown (blank-padded to 80 and 256 characters).
const std::string& feheadershown();
const std::string& febottomshown();
void resetinfolines();

}  // namespace vorn
