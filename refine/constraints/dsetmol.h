// The derivatives of the atoms of molecular positions carried onto the model atoms and the
// positions' rigid-body parameters, in place in derivs.DA.
#pragma once

namespace vorn {

void dsetmol();

}  // namespace vorn
