/*
 * Compares the vector component by component with nine fixed directions, without reducing or
 * reversing it, so that 2 0 0 and -1 0 0 both give 0.
 */
#include "crystal/spacegroups/keyor.h"

namespace vorn {

int keyor(const int* iv) {
  static constexpr int Directions[9][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                           {1, -1, 0}, {1, 1, 0},  {1, 1, 1},
                                           {1, -1, 1}, {1, 1, -1}, {1, -1, -1}};
  for (int n = 0; n < 9; ++n)
    if (iv[0] == Directions[n][0] && iv[1] == Directions[n][1] && iv[2] == Directions[n][2])
      return n + 1;
  return 0;
}

}  // namespace vorn
