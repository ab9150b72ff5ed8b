// The dialog of a group of refinable values in three columns, each with its refinement key.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// values, keys (1..n) in and out, changed only by Ok. The label of value i is prefix followed
// by what nameof(i, text) writes. xlabel, xedw (3): x of the label and window of each column.
void feeditparameterfield(float* values, int* keys, int n, std::string_view prefix, float width,
                          std::string_view title, const float* xlabel, const float* xedw,
                          void (*nameof)(int i, std::string& text));

}  // namespace vorn
