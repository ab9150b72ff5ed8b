// Tools -> Recover files: the parameter files put back from the copies that the refinement
// saved before it changed them.
#pragma once

namespace vorn {

void recoverfiles();

}  // namespace vorn
