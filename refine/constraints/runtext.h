// Sentences of the listing of a refinement run: counted lines and the number forms they use.
#pragma once
#include <string>

namespace vorn {

// One counted line (newln) on the listing unit, cut to 128 characters.
void runline(const std::string& text);
// A real written with format (such as "(f10.3)") and shortened to its shortest form.
std::string runreal(float v, const char* format = "(f10.3)");
// An integer without blanks.
std::string runint(int n);

}  // namespace vorn
