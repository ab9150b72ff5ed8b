// Site-symmetry restrictions: the reduction systems of one parameter group, their conversion
// into induced equations, and the restrictions of the atoms and molecules of a phase.
//
// A system over n parameters is a matrix a of 2n rows (leading dimension 2n) and n columns
// with its right side b of 2n values and r rows in use. Columns run in reverse parameter
// order: column j belongs to parameter n + 1 - j of the group, so the elimination makes the
// highest-numbered parameter of every restriction its dependent.
#pragma once
#include <string_view>

namespace vorn {

// Rows r+1..r+n receive t - I (n x n by columns), rows and columns reversed; b of these rows
// is left as the caller set it. Then uprspec.
void avespec(float* a, float* b, int& r, int sort, const float* t, int n);
// The 2 ne rows that tie wave kw (1-based within the system of w waves of ne elements) to
// the image of wave k under t (ne x ne): s(kw) = t (eps cos s(k) - sin c(k)),
// c(kw) = t (eps sin s(k) + cos c(k)). Then uprspec over the 2 ne w columns.
void modspec(float* a, float* b, int& r, int ne, int w, const float* t, int kw, int k,
             float sinphi, float cosphi, int eps, int sort);
// Sorts (sort > 0) the rows appended after row r by decreasing rounded absolute sum, reduces
// the 2n x n system and returns in r the number of rows in use.
void uprspec(float* a, float* b, int n, int& r, int sort);

// The r rows of a reduced system over the parameters k0+1..k0+n (global indices) become
// induced equations, checked and applied by seteq; those without terms are dropped again.
void speceq(float* a, float* b, int r, int n, int k0);
// The w wave systems of one kind (each over 2n parameters, NDim 4), with the atom's
// orthogonalised-function set iortho (0 none). k0 advances over the waves treated.
void speceqm(float* const* a, float* const* b, const int* r, int n, int w, int iortho, int nfun,
             int& k0);
// Harmonic waves needed for w orthogonalised functions of set iortho; w for iortho 0, 0 with
// ErrFlag set when 64 functions do not suffice.
int kmodzort(std::string_view name, int w, int iortho);

// Restrictions of the independent atoms of the current phase, then of its molecules.
void setspec();
// Atoms first..last; ipos > 0 treats them as the model atoms of position ipos of molecule
// imol, atom first taking the reference coordinates of slot iref, the next of iref+1 ...
void atspec(int first, int last, int ipos, int imol, int iref);
// Multipole populations of atoms first..last by their local point groups.
void multspec(int first, int last);
// Positions of molecules first..last, then their model atoms.
void molspec(int first, int last);

}  // namespace vorn
