// Deleting the current structure's work files when it is left.
#pragma once

namespace vorn {

// Deletes base + ".l00" .. ".l99", every file named base + any text + ".tmp", the three
// copies of the structure files, and marks the structure "closed".
void deletepomfiles();

}  // namespace vorn
