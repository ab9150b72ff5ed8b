// Atom references with a symmetry part: name, or name "#" followed by "s" (operator, negative
// for the inverted variant), "c" (centring) and "t" (three lattice translations) in any order,
// as in "O2#s2c1t1,0,0".
#pragma once
#include <string>

namespace vorn {

// The image x of the referenced atom ia; dx4, tz (3) the internal-space shifts of its
// modulation; isym the signed operator. ierr 0 ok, 2 no atom of that name, 3 wrong symmetry part.
void atsym(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym, int& ierr);
// As atsym, also the centring number (1 when none) and the lattice translation read.
void atsymspec(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym,
               int& icenter, int* ishift, int& ierr);
// atsym with the error message; true when the reference is wrong (ia = 0 for a missing atom).
bool atsymi(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym, int& ierr);
// Decodes a reference without applying it, with the operators of the atom's own phase:
// t (NDim) the total translation. ierr 0 ok, 1 no atom of that name, 2 wrong symmetry part.
void atomsymcode(const std::string& ref, int& ia, int& isym, int& icenter, float* t, int* ishift,
                 int& ierr);
// Three numbers (reals or fractions), ierr 0; or an atom reference, re-cased in place
// ("o1#s2" becomes "O1#s2") and resolved by atsymi, ierr -1; neither, ierr 1.
void ctiat(std::string& text, float* x, int& ierr);

}  // namespace vorn
