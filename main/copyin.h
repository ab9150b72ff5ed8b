// File -> Structure -> Copy in: files of another structure copied over the current one's.
#pragma once
#include <string_view>

namespace vorn {

// The dialog of the files of SOURCE (a structure base name with its directory) against those
// of the current structure; Ok carries out the ticked rows, Esc nothing.
void copyin(std::string_view source);
// Copies FROM onto TO through a copy beside TO; false (one Error naming both files, TO as it
// was) when the copy fails.
bool copystructurefile(std::string_view from, std::string_view to);

}  // namespace vorn
