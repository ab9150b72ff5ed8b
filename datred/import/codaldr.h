#pragma once

namespace vorn {

// Asks whether to leave data reduction after a required answer was refused; ErrFlag 1 on yes.
void codaldr();

}  // namespace vorn
