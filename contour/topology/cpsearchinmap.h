// Critical points of a box at once: the map of 1000/(1 + |grad rho|) in .z81, its peaks, the
// Newton search from every peak and the atoms as maxima, listed in .cp.
#pragma once

namespace vorn {

// box 0 the box in cell fractions of mapy, 1 the general section; reuse 1 analyses the map
// left open by cpopenoldmap.
void cpsearchinmap(int box, int reuse);
// The new .z81 on unit: the map of 1000/(1 + |grad rho|) over the box of mapy, section by
// section, then the extremes and the density atoms of pdf. False after a failure or a
// confirmed cancel (the map is closed).
bool cpinversegradientmap(int unit);
// Opens the structure's .z81 on MapUnit and reads back its grid and density atoms; false
// after a reported failure (ErrFlag set).
bool cpopenoldmap();

}  // namespace vorn
