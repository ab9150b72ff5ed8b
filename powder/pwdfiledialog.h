// The event loop of the powder dialogs that ask for an input file: a file-name window with a
// Browse button and a radio group of formats.
#pragma once

namespace vorn {

// Line 1 of dialog id: the edit window "File %name" and the button "%Browse" beside it; returns
// the left edge of the edit windows.
float pwdfilenamerow(int id, int& namewindow, int& browse);
// Runs dialog id until it ends. radio[0..nformats-1] are the format boxes, extension[f] the
// extension of format f + 1; format (in/out, 1-based) is the chosen one. A change of format
// proposes base + its extension unless a file was picked with Browse ("Select reflection file",
// filter "*" + extension). Ok needs an existing file ("the file ... doesn't exist", "try
// again"). Returns the dialog's ich (0 Ok); the dialog stays open for the caller to read.
int pwdfiledialogloop(int id, int namewindow, int browse, const int* radio, int nformats,
                      const char* const* extension, const char* base, int& format);

}  // namespace vorn
