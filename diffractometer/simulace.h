// The precession-photograph simulation: the reflections of the structure drawn layer by layer
// perpendicular to a chosen reciprocal axis, with the two other axes at their true lengths
// and angle.
#pragma once

namespace vorn {

void simulace();
// "Next section to be drawn": level within lower..upper; ich 0 on Ok, 1 on Esc (level as it
// was).
void gotol(int& level, int lower, int upper, int& ich);
// Grid and axes of the layer window; sets SpotUnit. Mode 0 from simulace.
void osnova(int mode);
// The spots of layer level among the first nrefl reflections of the list.
void sit(int level, int nrefl);
// The axes remembered for the run: layer axis l and horizontal axis h.
void resetsimulace();

}  // namespace vorn
