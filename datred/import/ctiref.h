// The reflection record reader of data-collection files on unit 71.
#pragma once

namespace vorn {

constexpr int DataUnit = 71;

// Outcomes: 0 a reflection in m95refl; 1 the end mark (all indices zero); 2 end of the data;
// 3 read error; 4 a message ended in a break (ErrFlag set); 5 a message, the record skipped.
void ctiref(int n, int& ich);

// Shared steps of the branches. A branch returns RefFilled when the record is to be
// completed, otherwise an outcome.
constexpr int RefFilled = -1;
// Integer (3+d) indices of three real indices into Ih95; RefFilled or the outcome of the
// message "couldn't be transformed".
int ctirefindices(const float* x);
// The message "couldn't be transformed" (transformed) or "has unreallistic indices" for the
// real indices x; the outcome 4 or 5.
int ctirefmessage(const float* x, bool transformed);
// theta from sin(theta)/lambda of Ih95 (x null) or of the real indices x into Ang95(3) and
// (4); RefFilled or the outcome of the message "has unreallistic indices".
int ctirefbragg(const float* x);
// The direction cosines of the record from its angles (PsiGeometry 0) or from psi, theta and
// the real indices x (PsiGeometry 1).
void ctirefdircos(const float* x);

}  // namespace vorn
