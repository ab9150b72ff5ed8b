// Registering temporary files, and deleting what is still registered at the end.
#pragma once
#include <string_view>

namespace vorn {

// Stores the name (its first 256 characters) in the first blank slot; a name added twice takes
// two slots; with no blank slot nothing is stored.
void fetmpfilesadd(std::string_view name);
// Blanks the first slot equal to the name, ignoring case and trailing blanks.
void fetmpfilesclear(std::string_view name);
// Deletes the file or pattern of every non-blank slot (the slots stay as they are), then the
// run's own temporary folder (removeruntmpdir).
void fetmpfilesdelete();

}  // namespace vorn
