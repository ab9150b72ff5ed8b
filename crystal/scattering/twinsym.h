// Symmetry operators and twin domains: the operators compatible with every twin matrix, and
// symmetry-equivalent indices tested against the twin overlap.
#pragma once

namespace vorn {

// SymmSelected(j) for j = 1..nsym: true when T^-1 R_j T is an operator of the group (or, with
// centro 1, the negative of one) for every domain t = 2..ntw. list 1 writes each verdict to
// the listing.
void twinsym(int nsym, int centro, int ntw, int list);
// ihs(i) = e(map(i)), e = ih x R(|isym|), negated for isym < 0. With twcheck > 0 and several
// domains, ierr 1 when in some domain where e is overlapped no operator of the domain's phase
// (or, with centro 1 or an implied inversion, its negative) takes the image of ih to that of e.
// The current phase is stored in KPhaseSave and made current again.
void getsymindrespecttwin(const int* ih, int* ihs, const int* map, int twcheck, int isym, int centro,
                          int& ierr);

}  // namespace vorn
