// Import of a measured powder pattern into the structure's profile file .m92.
#pragma once
#include <string_view>

namespace vorn {

// The dialog "Specify input reflection file", then pwdimportfile.
void pwdimport();
// Reads name in format 1..12 (see pwdreadpattern), takes over a GSAS manual background, writes
// .m92, settles an old .prf and old excluded regions, and makes sure .m50, .m40 and .m41 exist.
// ErrFlag 1 when the pattern was not imported.
void pwdimportfile(std::string_view name, int format);

}  // namespace vorn
