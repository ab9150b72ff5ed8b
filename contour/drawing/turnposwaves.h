// The positional waves of an atom's image under a symmetry operator.
#pragma once
#include <vector>

namespace vorn {

// Waves of atom ia (phase kp, composite part) seen through operator |isym| (negative: with the
// inversion): amplitudes turned by the operator, the special function's centre and width kept
// as they stand. sn and cs get 3 values a wave; kmod and kf are the atom's wave count and
// special function.
void turnposwaves(int ia, int isym, int part, int kp, std::vector<float>& sn, std::vector<float>& cs,
                  int& kmod, int& kf);

}  // namespace vorn
