// The Fourier run: preparation, cancel question and the whole run.
#pragma once

namespace vorn {

// Everything before the summation: commands, region, listing header, cosine table and the
// coefficients. Leaves the listing, the scratch file (unit 82) and, for calc 0, the map
// (unit 81) open; ErrFlag 1 after a failure.
void fouprelim();
// The cancel question of the preparation and the summation; ErrFlag 1 when confirmed.
void budebreak();
// Run -> Fourier, and the refinement's last call.
void fourier();
// Fills the Fourier slot of the main program.
void installfourier();

// Default numbers of positive and negative peaks, from the model and the formula.
void peakcountdefaults();

}  // namespace vorn
