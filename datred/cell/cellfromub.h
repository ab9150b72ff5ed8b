// The direct cell and both metric tensors from the orientation matrix of ormat.
#pragma once

namespace vorn {

// G* = UB^T UB and G into the tensors of the current phase, the cell into zakladd.cell1.
void cellfromub();

}  // namespace vorn
