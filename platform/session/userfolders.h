// The user's own folders for the settings and the history, by the XDG rules.
#pragma once
#include <string>

namespace vorn {

// $XDG_CONFIG_HOME/vorn2000/, else $HOME/.config/vorn2000/; "" where the user has no home
// (HOME unset, empty or not a directory). Ends with "/".
std::string userconfigfolder();
// $XDG_STATE_HOME/vorn2000/, else $HOME/.local/state/vorn2000/; "" as above.
std::string userstatefolder();

}  // namespace vorn
