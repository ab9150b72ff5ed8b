// The two lists of the file manager: subdirectories, and files or structures.
#pragma once
#include <string_view>

namespace vorn {

// dirfile gets ".", ".." (not at the root) and the subdirectories; filefile gets, for mode 0,
// the files that match mask (ignoring case), for any other mode each base name once in the
// order first seen (".tmp" files left out), with the colour marker "#$color" of ColorRed when
// the base name has ".m50", of ColorGreen when it has a raw-data file. Names keep their case.
// Both files are replaced; a listing cancelled with Esc ends with a message.
void fedir(std::string_view dirfile, std::string_view filefile, std::string_view mask, int mode);

}  // namespace vorn
