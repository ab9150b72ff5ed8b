// Core and valence form factors of the multipole model from Hartree-Fock wave functions in a
// Slater basis ("wavef.dat", "wavefc.dat"), or from the structure's ".cvf" file.
#pragma once
#include <string_view>

namespace vorn {

// Core and valence tables of atom type K of the current phase (FFCoreWF, FFValWF, FFCore,
// FFVal). A failure is shown as a warning and sets ErrFlag.
void setcoreval(int K);
// Adds to Out the contribution of the orbitals of letter Orb of element Sym, populations Pop[j]
// from the lowest n up, read from the wave-function file WaveFile. Kind 0: 121 form-factor
// values at S = 4 pi 0.05 (m-1); Kind 1: 240 values of the radial density at r = (m-1)/30 A;
// Kind 2: 240 first then 240 second derivatives. ierr 0 found, 1 the file cannot be opened,
// 2 the block is not in the file or does not read.
void readwavef(std::string_view Sym, char Orb, const float* Pop, float* Out, int Kind, int& ierr);
// The core and valence populations of the orbitals of letter l (0..5) of atom type K in phase
// kp, n = l+1..6 from the lowest up as readwavef takes them, with their sums.
struct ShellPopulations {
  char letter = ' ';
  float core[6] = {}, val[6] = {};
  float coresum = 0.f, valsum = 0.f;
};
ShellPopulations shellpopulations(int l, int K, int kp);
// F[l] = Int r^N exp(-Z r) j_l(S r) dr for l = 0..L-1 (N >= L + 1).
void transo(int N, int L, float Z, float S, float* F);

}  // namespace vorn
