// Transformations of the trial lattice of the indexing tool: each gives P with UB := B.P, B
// the step-back matrix.
#pragma once

namespace vorn {

// P = (T^T)^-1 of the Niggli reduction of the current cell.
bool drkumareduce(float* p);
// P = (T^-1)^T of the doubled cell chosen from the menu; false when the menu was left.
bool drkumadoublecell(float* p);
// P = M^T of the typed "Transformation matrix"; false after Esc.
bool drkumamatrix(float* p);
// Of the selected fractional-index vectors: the triple with D > 1e-4 of the largest
// multiplicity round(1/D), then the cell closest to orthogonal, then the first; the unit
// matrix when none qualifies. Works with B = the step-back matrix.
void drkumasupercellbest(const bool* selected, float* p);
// The dialog of the vectors, then the choice above; false after Esc.
bool drkumasupercell(float* p);
// The common end: CanStepBack 1, UB := B.P.
void drkumatransformapply(const float* p);

}  // namespace vorn
