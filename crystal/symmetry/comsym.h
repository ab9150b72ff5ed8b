// Commensurate supercell symmetry: the section-keeping part of a superspace group, the
// generators of the other cosets, and the three-dimensional group of the supercell.
#pragma once

namespace vorn {

// True when some basic-cell translation L of the supercell box brings q_m.L + Dx4_m within
// 0.0001 of an integer for every m; always true without internal dimensions.
bool closedinsupercell(const float* Dx4);
// T(k) := Scale(k) (T(k) + L(k)) reduced into [0, 1) for the first such L (a fastest);
// IErr 1 and T unchanged when there is none.
void trsymmpartinsupercell(const float* Dx4, const float* Scale, float* T, int& IErr);
// Phase < 1 every phase, else that phase; List 1 writes the result to the listing.
// The phase current at the call is current again at the end.
void comsym(int Phase, int List);
// The operators and centring vectors of the current phase become those of the supercell in
// supercell coordinates. IErr 1 after a reported error.
void supersgtosupercellsg(int& IErr);

}  // namespace vorn
