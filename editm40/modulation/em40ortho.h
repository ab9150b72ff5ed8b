// Orthogonalised modulation functions of crenel atoms: the Gram matrix of the 65 functions
// (1 the constant, 2w and 2w + 1 the sine and cosine of wave w) over the crenel interval, the
// automatic choice of the functions, least-squares refits and the change of basis.
#pragma once
#include <string>

namespace vorn {

// g (65 x 65 by columns): (1/delta) times the integral of f_j f_k over [x40 - delta/2,
// x40 + delta/2]; ia the atom for the inner products of a commensurate structure.
void setorm(float x40, float delta, float* g, int ia);

// Greedy choice of the functions by their multiple correlation with those already chosen
// (at most eps); sel(65) in and out. When the choice changes, the kinds of the atom called
// name are refitted on it.
void em40updateortho(const std::string& name, float x40, float delta, float eps, int* sel, int len);

// Refits one kind (n components: static a(n), sine s and cosine c by columns of n per wave)
// onto the chosen functions: nw in and out, nwo the waves wanted, fun non-zero when the last
// wave is a special function. ierr 1 (nothing changed) when too few functions are chosen.
void em40recalcortho(float x40, float delta, float* a, float* s, float* c, int n, int& nw, int nwo, int fun,
                     const int* sel, int& ierr);

// One kind's amplitudes in the orthonormal basis: r (ld x 65 by columns) the scalar products
// of the orthonormal functions with the harmonic ones; nw becomes nwo.
void trdoorm(float* a, float* s, float* c, int n, int fun, int& nw, int nwo, const float* r, int ld);

// Every independent atom with a definition gets the amplitudes of its orthonormal functions.
void recalcorthopar();

}  // namespace vorn
