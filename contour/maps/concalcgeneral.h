// A new map of the viewer into the work map file .l81 (and its Monte-Carlo error map .l82):
// a general section of the Fourier map, or the p.d.f., j.p.d.f. or multipole density of the
// atom list of pdf on the section grid.
#pragma once

namespace vorn {

// Sections of the Fourier map held at once at most; 0 takes as many as the table holds.
extern int ConHeldSectionsLimit;

// By zaklc.MapKind (1 general section, 2 p.d.f., 3 j.p.d.f., 4 density) over the grid of
// mapy and obrez. ErrFlag 0 on success; after a success .l81 is open on unit 81 and its
// header is in mapy. Units 81, 82 and 83 are closed on every failure.
void concalcgeneral();

}  // namespace vorn
