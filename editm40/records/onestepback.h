// The editor's step files and the return to the previous step.
#pragma once
#include <string>

namespace vorn {

// Base name + ".l" + k in two digits (".l00", ".l07", ".l12").
std::string stepfilename(int k);
// Reads the model again from step file NUndo - 1, or when no step has been saved from the
// start copy of the editor's run (zakl.StartCopy), else from .m40.
// ErrFlag set when the file cannot be opened or read; the model is then as before.
void onestepback();

}  // namespace vorn
