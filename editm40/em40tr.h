// Transformation and expansion of the atoms of the current phase by the operations of trma
// (em40settr already called). A transformation replaces each atom by its image under
// operation 1; an expansion puts the images under operations 1..NTrMat right behind it.
// ich is 0 on return; a failure comes back through ErrFlag, with the model unchanged.
#pragma once

namespace vorn {

void em40transatfromto(int i1, int i2, int& ich);
void em40expandatfromto(int i1, int i2, int& ich);
void em40transall(int& ich);
void em40expandall(int& ich);

}  // namespace vorn
