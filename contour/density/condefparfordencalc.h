// Parameters of the model maps: what a charge-density or p.d.f. map shows, its Monte-Carlo
// error map, and the orders of the displacement expansion that enter each atom's p.d.f.
#pragma once

namespace vorn {

// The parameter dialog of a model map (zaklc.MapKind 4 charge density, else p.d.f./j.p.d.f.):
// density kind, error map with its steps and accuracy, old normalisation. ich 0 after Ok,
// non-zero after Esc (nothing stored).
void condefparfordencalc(int& ich);
// The term switches of the p.d.f. entries: per taking-part atom (at most ten) by a dialog for
// a deformation map, else orders 2 .. max(n, 2) of every entry. ich 0 after Ok or without
// a dialog, non-zero after Esc.
void defdeform(int& ich);

}  // namespace vorn
