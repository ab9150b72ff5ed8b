// Import of a structure from a SHELX instruction or result file (.ins, .res) and its .hkl.
#pragma once

namespace vorn {

// code 0: File -> Import structure from -> SHELX (question, file dialog); 1: the structure
// solution's own result, the structure name + ".ins" (or ".res"), without dialogs.
void zshelxe(int code);
// The fresh model an import starts from: one phase with the identity alone, analytical form
// factors, one X-ray radiation, no refinement keys, reflection formats of three indices.
void importresetmodel();

}  // namespace vorn
