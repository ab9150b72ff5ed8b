// The plots of a curve through the displayed map: density, then potential with its derivative
// and error curves, on the screen, the printer or into picture files.
#pragma once
#include <string>
#include <vector>

#include "contour/contour.h"
#include "platform/memory/array1.h"

namespace vorn {

// The column set for the plots, the profiles of the curve of concurv (two points or more)
// through the displayed section, and the plots until "%Return" (or no event can come).
void pcurvesdisplay();
// The column as the map had it; nothing when the plots did not change it.
void pcurvescolumnrestore();
// The derivative and error curves off, for a new call of the curve tool.
void pcurvesflagsreset();
// The texts of the potential view's pop-up menu as at the start.
void pcurvesmenureset();
// The three texts the pop-up menu shows now.
std::vector<std::string> pcurvesmenutexts();

// "Limits for the density curve"; ich 0 after Ok (both copied back), else nothing changes.
void readdenlimits(float& ymin, float& ymax, int& ich);
// "Limits for potential curve" with the temperature t (K); ich 0 after Ok.
void readpotlimits(float& ymin, float& ymax, float& t, int& ich);
// The header lines of a curve in the ASCII picture file: the title, and per segment its
// number (more than two points only) and its end points x (fractional) of the n points.
void conmakecurvelabel(const std::string& text, const Arr2<float, 3, ConMaxCurvePoints>& x, int n);

}  // namespace vorn
