// Points given as text, local coordinate systems of molecules, and the reference point of a
// molecule with everything that depends on it.
#pragma once
#include <string>

namespace vorn {

// Text: three numbers, an atom, "a1 ^ a2" (midpoint) or "a1 - a2" (difference vector).
// IMol <= 0: independent atoms with an optional symmetry part; IMol > 0: model atoms of
// molecule IMol. Ierr -1 numbers, 0 a point of atoms, -2 a vector, 1 error (ErrText set).
// On success Text is rewritten in normal form.
void crlgetxfromatstring(std::string& Text, int IMol, float* X, std::string& ErrText, int& Ierr);
// ToLocal (3 x 3) takes fractional coordinates into the orthonormal system of the two axis
// letters and the two point texts; FromLocal is its inverse; SignText "-" makes it left-handed.
// Ierr 1 after an error message.
void crlmaketrmattolocal(const float* Origin, const std::string& Name, const std::string& Axes,
                         std::string* PointTexts, const std::string& SignText, float* ToLocal,
                         float* FromLocal, int IMol, int& Ierr);
// New reference point of molecule IMol from Text or from its atoms; positions, TLS, point
// group, local systems and wave phases follow, so no generated atom moves.
// Ierr -1 coordinates or a centre, 0 an atom, 1 error after a message.
void crldefmolrefpoint(int IMol, const std::string& Text, int& Ierr);

}  // namespace vorn
