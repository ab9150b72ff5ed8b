// The changes overview of a run: the change files of the last six cycles merged block by
// block with the final values, the messages and the strongest correlations of the last
// solution; for several powder phases their mass fractions.
#pragma once
#include <string>

namespace vorn {

// u0: the main listing unit (the change file of cycle c is base + ".l" + (c mod 6 + u0 + 1));
// ext gets each file's extension in turn. The change files of the window are deleted.
void piszmeny(std::string& ext, int u0);

}  // namespace vorn
