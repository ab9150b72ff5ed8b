// The blocks a structure's files are read into, put back to their start-up state.
#pragma once
#include <vector>

#include "platform/memory/blockimage.h"

namespace vorn {

void resetstructureblocks();
// The same state as resetstructureblocks() leaves, byte for byte in the plain members and by
// value in the texts, at the cost of what was written since the last call rather than of the
// blocks' size: for a loop over many small inputs. The first call is the full reset.
void quickresetstructureblocks();
// For checks: the images it puts back (empty before its first call).
const std::vector<BlockImage>& structureblockimages();

}  // namespace vorn
