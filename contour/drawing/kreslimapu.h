// One section of the displayed map drawn with frame, axes, contours and atoms; the header.
#pragma once
#include <string>

namespace vorn {

// step 0 the current section, 1 the next, -1 the previous; other values draw nothing.
void kreslimapu(int step);
// The header text of the displayed section (blank when there is none).
std::string conheadertext();
// Shows that text in the header line.
void conheader();
// The section text: label=value pairs of map axes 3..NDim separated by commas.
std::string consectiontext();

}  // namespace vorn
