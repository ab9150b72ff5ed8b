// Second-rank tensors: component orders, transformation matrices, the frame of a direction,
// traceless tensors, the equivalent isotropic parameter, and the U <-> beta conversion.
// A symmetric tensor is six components 11, 22, 33, 12, 13, 23; a general one nine by columns.
// Arrays are passed as a pointer to element 1; matrices are stored by columns.
#pragma once

namespace vorn {

// Index pair of component k of the six-component order.
void indext(int k, int& i, int& j);
// Row and column of element k of a 3 x 3 matrix stored by columns.
void indexs(int k, int& i, int& j);

// r (6 x 6): T' = r T for T' = A T B^T on six-component symmetric tensors.
void srotb(const float* a, const float* b, float* r);
// r (9 x 9): T' = r T for T' = A T B^T on nine-component tensors.
void srotss(const float* a, const float* b, float* r);
// r (6 x 9): S = r T for the symmetric S = A T^T + T B^T.
void srots(const float* a, const float* b, float* r);
// r = M A with M the rotation that turns the direction of A v onto +z.
void transtr(const float* v, const float* a, float* r);

// t (3 x 3, crystal frame of part isw of the current phase) replaced by its traceless form.
void crlsettraces(float* t, int isw);
// Equivalent isotropic parameter of beta with its s.u.: B for iflag non-zero, U for 0.
void boueq(const float* beta, const float* sbeta, int iflag, float& beq, float& sbeq, int isw);
// Displacement parameters U -> beta (utobeta) or beta -> U (betatou) in place, with their ADP
// waves; iphase 0 every phase, else only the atoms of phase iphase. Phases with AdpInB set and
// standard uncertainties are left alone.
void utobeta(int iphase);
void betatou(int iphase);

}  // namespace vorn
