// The crystal-shape viewer: the faces edited, the polyhedron built, shown as a wire model that
// turns in steps or continuously, scales, looks along a direction and highlights a face.
#pragma once

namespace vorn {

void morfcryst();
// Button on of first..last shown pressed and the others released (on 0 releases all).
void morvymacknibuttony(int first, int last, int on);

}  // namespace vorn
