// The names of the run's snapshots of the structure files in the temporary folder.
#pragma once
#include <string>

namespace vorn {

// A free name for the snapshot with this prefix ("vm40", "vm41", "vm50") into field (256
// characters). The process number follows the prefix: two runs that share the folder pick
// their names before either file exists, and one that took the other's snapshot for its own
// would skip reading its structure.
void snapshotname(std::string& field, const char* prefix);

}  // namespace vorn
