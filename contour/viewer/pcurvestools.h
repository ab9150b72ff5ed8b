// What the map's pointer tools compute from their picks: the distance of two points, the
// general section through a drawn line, the neighbour lines of a point and the drawatom
// commands of the ticked lines.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// |p1 - p2| in A in the metric of the map's phase and composite part; points fractional.
float pcurvesdistance(const float* p1, const float* p2);
// The plane through p1 and p2 at angle (degrees) to the displayed section, width and depth
// in A, into conplane; the displayed map becomes a pending general section.
void pcurvesnewsection(const float* p1, const float* p2, float width, float depth, float angle);
// The neighbour lines of the fractional point x within LocateDistance, at most 19.
std::vector<std::string> pcurvespointinfo(const float* x);
// Drawatom commands for the ticked neighbour lines, each atom once; the number added.
int pcurvesaddatoms(const std::vector<std::string>& lines, const std::vector<bool>& ticked);

}  // namespace vorn
