// The one-line message box that closes itself after its countdown.
#pragma once
#include <string_view>

namespace vorn {

// x, y < 0 centre it. Without graphics the text goes to the console and nothing waits.
void femsgout(float x, float y, std::string_view text);

}  // namespace vorn
