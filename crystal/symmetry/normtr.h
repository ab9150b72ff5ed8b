// Normalisation of a translation vector modulo the lattice translations.
#pragma once

namespace vorn {

// Brings the NDim components of t into the unit cell and, with lcen, reduces t by the
// centring vectors of the current phase and composite part isw.
void normtr(float* t, int isw, bool lcen);

}  // namespace vorn
