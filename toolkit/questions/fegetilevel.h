// A small dialog that asks for one real number.
#pragma once
#include <string_view>

namespace vorn {

// The number is typed after LABEL, followed by AFTER; LINE2, when not blank, is a second line.
// ich 0 when ended with Ok (value then holds the number), non-zero with Escape (value
// unchanged). Without graphics the texts and the value go to the console, the program waits
// for Enter and the value is kept with ich 0.
void fegetilevel(std::string_view title, std::string_view label, std::string_view after,
                 std::string_view line2, float& value, int& ich);

}  // namespace vorn
