// Edit/View of a listing: the built-in viewer, or the editor when the viewer is switched off.
#pragma once
#include <string_view>

namespace vorn {

void feview(std::string_view name);

}  // namespace vorn
