// The limits of the reflection data that the basic data keep ("slimits", "flimits"): eight
// sin(th)/lambda and eight intensity limits that split the strong reflections into eighths.
#pragma once
#include <vector>

namespace vorn {

// s and f: sin(th)/lambda and I of the reflections above 3 sigma (sorted here, each by
// itself). Limit 8 is the largest value (+1e-6, +0.1); limit i < 8 the mean of the values at
// positions p and p + 1, p = the integer part of the running sum of 0.125 n. A position
// below 1 takes the first value; without strong reflections every limit is 0.
void importlimits(std::vector<float> s, std::vector<float> f, float* slimits, float* flimits);

// The reflections above 3 sigma of an import pass: sin(th)/lambda and I.
struct StrongReflections {
  std::vector<float> s, f;
  void add(const int* ih, float ri, float rs);  // sin(th)/lambda of part 1 of the current phase
  // The limits of shared block meze.
  void limits() const;
};

}  // namespace vorn
