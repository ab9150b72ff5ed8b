// Direction numbers of integral axes, as the symbol rules of the group identification test them.
#pragma once

namespace vorn {

// 1 [100], 2 [010], 3 [001], 4 [1-10], 5 [110], 6 [111], 7 [1-11], 8 [11-1], 9 [1-1-1];
// 0 for any other direction (the first non-zero component is expected positive).
int keyor(const int* iv);

}  // namespace vorn
