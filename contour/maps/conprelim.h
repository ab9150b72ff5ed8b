// Preparation of a Contour run: the structure, the "contour" block and the header of the
// Fourier map .m81; the header reader of the displayed map and the work map files.
#pragma once
#include <string>

#include "fourier/m81file.h"

namespace vorn {

// ErrFlag 0 when the viewer may start; otherwise set after a reported failure. Leaves
// unit 81 closed.
void conprelim();
// .m81 open on unit 81 (a computed map found there is closed and its files deleted) and its
// header and extremes in mapy; axis labels, signs and default levels. ErrFlag 1 after a
// reported read error.
void nactim81();
// Deletes the work map files .l81 and .l82 of the structure.
void del8();
// k 0 scales the factors of the anharmonic terms (pdfanh) by 1/(n! 10^n) for rank n; any
// other k puts the plain multiplicities back. anhk is never changed.
void zmcmlt(int k);
// True while the factors are scaled.
bool zmcmltscaled();
// The header of the map file on unit into mapy (record 1, then the extremes of the last
// record): false, after the read error has been reported for the unit, when either fails.
bool conreadmapheader(int unit);
// The grid, sizes, type and flags of a map header into mapy, zaklc and modul; MapSubsystem
// the composite part (the phase cut off). The axis order is left alone.
void conheadertomapy(const M81Header& h);
// Forgets that Contour has run (the axis lengths are set again by the next run).
void resetconprelim();

}  // namespace vorn
