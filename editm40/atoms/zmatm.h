// Atoms of rigid-body molecules made independent atoms of the atomic part.
#pragma once

namespace vorn {

// Re-refers the occupational, positional and ADP waves of atom i from its internal coordinate
// AtX4 to shift d (per modulation vector): harmonic waves turned by phi = 2 pi sum KWave d,
// crenel and saw-tooth centres moved by d.
void zmatmrephase(int i, const float* d);
// ich 1 when a choice was cancelled (the model as it was), else 0.
void zmatm(int& ich);
// The same without the choices: every model atom of every molecule of the phase.
void zmatmall(int& ich);

}  // namespace vorn
