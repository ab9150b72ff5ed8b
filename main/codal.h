// The main menu: brings the structure state and the menu texts up to date and returns the
// chosen command as (title, line, subline). With graphics it draws the menu bar, the toolbar
// and the phase tabs and follows keys and mouse; in batch mode the command file supplies it.
#pragma once
#include <string_view>

namespace vorn {

// With a scripted event queue that has run dry the wait ends with (0, 0, 0).
void codal(int& kind, int& menu, int& item);
// One record of a command file as (title, line, subline); false when it names no menu path.
bool batchcommand(std::string_view record, int& kind, int& menu, int& item);

}  // namespace vorn
