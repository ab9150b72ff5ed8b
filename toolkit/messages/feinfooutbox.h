// The boxed form of the information box: the header and lines 1..NInfo of TextInfo over Ok.
#pragma once
#include <string_view>

namespace vorn {

void feinfooutbox(float x, float y, std::string_view header);
// Sets the box as the form feinfoout takes while the graphics are on.
void installfeinfoout();

}  // namespace vorn
