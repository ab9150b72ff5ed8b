// Loading of the structure and the "dist" commands for the command dialogs, and the keyword
// files of the list commands torsion, plane and bondval.
#pragma once

namespace vorn {

// ErrFlag 0 when the structure and the commands are loaded.
void opencommandsdist();

}  // namespace vorn
