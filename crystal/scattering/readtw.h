// Dialogs for the twin matrices: one per twin domain, and the matrix of a rotation.
#pragma once

namespace vorn {

// tw, twinv (3, 3, domain) by columns, in and out; ntw domains; cell a, b, c, alpha, beta,
// gamma of the structure. Domains from 1 with several phases, else from 2. A matrix is stored
// only when it is regular and its twin cell is accepted. ich 0 when the last dialog ended
// with Ok, non-zero after Esc (the later domains are not shown).
void readtw(float* tw, float* twinv, int ntw, const float* cell, int& ich);
// r (3 x 3 by columns): a rotation about an axis given in the direct or reciprocal base of
// the current phase, proper or improper, in fractional coordinates. ich 0 after Ok; after
// Esc r is not set.
void readspecialrotationmatrix(float* r, int& ich);

}  // namespace vorn
