// Switch of the modulation parameters of atoms with an ortho definition between the
// harmonic representation (OrthoSwitch 1) and the orthogonalised one (OrthoSwitch 0).
//
// Coefficient slots of one kind (P0 nc values, S and C nc x 32 by columns): in the
// orthogonalised form coefficient r is P0 for r = 1, S(., r/2) for even r, C(., (r-1)/2) for
// odd r; in the harmonic form function j of the definition is stored in the same way.
// A special wave (kf non-zero) follows the converted waves in both forms.
#pragma once

namespace vorn {

// k non-zero: to the orthogonalised form; k = 0: to the harmonic form (keys follow).
void trortho(int k);
// The same, converting also the standard uncertainties toward the harmonic form.
void trorthos(int k);

// Harmonic to orthogonalised for one kind: nw (in/out) the wave count, nh the count wanted,
// m the inverse ortho matrix (leading dimension n).
void trdoor(float* p0, float* s, float* c, int nc, int kf, int& nw, int nh, const float* m,
            const int* use, int n);
// Orthogonalised to harmonic with the s.u.: nwo receives the count at the start, a the ortho
// matrix.
void trzors(float* p0, float* s, float* c, float* sp0, float* ss, float* sc, int nc, int kf,
            int& nw, int& nwo, const float* a, const int* use, int n);

}  // namespace vorn
