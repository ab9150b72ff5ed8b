// The blocks a structure's files are read into, put back to their start-up state.
#pragma once

namespace vorn {

void resetstructureblocks();

}  // namespace vorn
