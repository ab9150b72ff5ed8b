// "%Creation of new molecular part": a rigid molecule built from a model file or from atoms of
// the atomic part, or a further position of a molecule, each placed on three points.
#pragma once

namespace vorn {

// ich 0 when a molecule or position was made; non-zero when cancelled or failed, the model
// then put back (onestepback) or never changed.
void newmol(int& ich);

}  // namespace vorn
