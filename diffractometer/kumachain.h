// The order in which a diffractometer visits its reflections: a chain that always goes on to
// the nearest motor position not yet visited.
#pragma once
#include <array>
#include <vector>

namespace vorn {

using KumaPosition = std::array<int, 4>;

// The chain over pos (visited in the order of the result), starting at pos[0]. Distance is the
// largest of the four absolute step differences; among equal distances the later position
// wins. A tree search; its result equals kumachainnaive's.
std::vector<int> kumachain(const std::vector<KumaPosition>& pos);
// The same by trying every position left at every step (n squared).
std::vector<int> kumachainnaive(const std::vector<KumaPosition>& pos);

}  // namespace vorn
