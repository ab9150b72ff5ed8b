// Erasing the group-symbol labels of a dialog line.
#pragma once
#include <string>

namespace vorn {

// Each non-blank text k, written left-justified at xk on LINE of dialog ID, is erased and
// blanked (TEXT1 80, TEXT2 20, TEXT3 1 character).
void removesglabel(int id, std::string& text1, std::string& text2, std::string& text3, float x1, float x2,
                   float x3, int line);

}  // namespace vorn
