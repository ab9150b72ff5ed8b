// "Define polyline": the points of a curve through the displayed map, typed as coordinates or
// atom references.
#pragma once

namespace vorn {

// 0 after Esc; 1 when the curve has two points or more and is to be shown; 2 when its points
// are to be clicked in the map (fewer than two, or "Use %mouse to define polyline").
int pcurvesdefine();

}  // namespace vorn
