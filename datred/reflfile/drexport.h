// Reflections exported in the SHELX reflection-file format, and the psi file for X-Shape.
#pragma once
#include <string_view>

namespace vorn {

// mode -1 (the main menu): name (without extension, blank for the structure's) + ".hkl" from
// .m95 or .m91; 0 (the Datred menu): a file chosen in the file dialog, from .m95; 1: the psi
// file base + ".psi" from .m96 with the reflections above 10 sigma. The file is written to a
// copy that replaces it only when the export has ended well.
void drexport(int mode, std::string_view name);

}  // namespace vorn
