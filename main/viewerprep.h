// Tools -> Graphic viewer: the structure prepared for the drawing program (atom names checked,
// Fourier peaks offered as atoms, the standard setting) and written out for it; the structure's
// files are as before afterwards.
#pragma once
#include <string>

namespace vorn {

// ich 0 the names pass or "Continue", 1 "Change+continue" (atoms renamed after their types),
// -1 "Return".
void checkatomnames(int& ich);
// The atom name passes: the type symbol, then a digit, ".", "+" or "-".
bool atomnamefits(const std::string& name, const std::string& symbol);
// Offers the peaks of the first list of maxima of .m40 as new atoms and rewrites .m40.
void includepeaks();
// The current phase moved by its origin shift into the standard setting (memory only).
void strtostandsetting();
// The command of the menu line.
void viewerprep();

}  // namespace vorn
