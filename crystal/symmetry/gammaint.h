// The internal block of a superspace symmetry operator.
#pragma once

namespace vorn {

// g (NDimI x NDimI by columns) = sign(isym) x rows and columns 4..NDim of SymmRot of operator
// |isym|, composite part isw, phase iphase.
void getgammaint(int isym, int isw, int iphase, float* g);
// g = the inverse of that block (the determinant is not examined).
void getgammaintinv(int isym, int isw, int iphase, float* g);

}  // namespace vorn
