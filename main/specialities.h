// Components that are not built yet: each answers with an error and sets ErrFlag.
// A component that lands deletes its row here and in standins.cpp.
#pragma once
#include <string_view>

namespace vorn {

// The Error "<name> is not built yet", ErrFlag set.
void notbuilt(std::string_view name);

// Run -> Dist through its slot.
void calldist();
void specialities(int subline);

}  // namespace vorn
