// Commensurate expansion: the images of the atoms under the commensurate generators.
#pragma once

namespace vorn {

constexpr int MaxCommenGenExp = 24;  // generators per phase that the phase-factor arrays hold

// Appends, for every phase, generator and atom of the phase, the image atom after NAtAll;
// sinphi, cosphi (32 waves x 24 generators x 500 source atoms) receive the phase factors of
// the generators' translations. ErrFlag 1 on failure, with NAtAll unchanged.
void comexp(float* sinphi, float* cosphi);

}  // namespace vorn
