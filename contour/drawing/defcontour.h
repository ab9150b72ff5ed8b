// The dialog "Contour parameters": uniform levels with their steps, cut-offs and signs, or
// an explicit list of levels.
#pragma once
#include <string>

namespace vorn {

// ich 0 after Ok, 1 after Esc; the values go to conpar and mapy.SignMode.
void defcontour(int& ich);
// The extremes line of the dialog for map values a and b.
std::string defcontourextremes(float a, float b);
// The explicit level text kept between calls (256 characters).
std::string& defcontourtext();

}  // namespace vorn
