// Change of the current directory with a test that it can be written.
#pragma once
#include <string_view>

namespace vorn {

// 0 done (also for a blank dir), 1 the directory was not changed, -1 it is not writable.
int fechdir(std::string_view dir);

}  // namespace vorn
