// The structure model for the distance routines: saved basic positions and displacement
// parameters, harmonic waves in place of orthogonalised ones, the commensurate expansion under
// the Dist run, and the largest modulation displacement of every atom over the t grid.
#pragma once

namespace vorn {

// flag 1 when the positions of the current phase carry standard uncertainties. ErrFlag set
// when the model could not be read.
void inm40(int& flag);

}  // namespace vorn
