// Commensurate expansion: the images of the atoms under the commensurate generators.
#pragma once

namespace vorn {

constexpr int MaxCommenGenExp = 24;  // generators per phase that the phase-factor arrays hold

// The matrix of generator j (part isw, phase p) that transforms the components of a
// modulation kind (2 position, 3 ADP, 4..7 the tensors of rank 3..6); null for occupation.
const float* commenkindmatrix(int kind, int j, int isw, int p);

// Appends, for every phase, generator and atom of the phase, the image atom after NAtAll;
// sinphi, cosphi (32 waves x 24 generators x 500 source atoms) receive the phase factors of
// the generators' translations. ErrFlag 1 on failure, with NAtAll unchanged.
void comexp(float* sinphi, float* cosphi);

}  // namespace vorn
