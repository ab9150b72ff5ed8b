// The dialog "Options" of the Parameters menu: U or beta for the displacement parameters, axial
// or Eulerian angles for the molecules, and the wave vectors of a modulated structure.
#pragma once

namespace vorn {

// ich 0 after Ok, 1 after Esc. A changed angle convention gives every molecular position of
// the current phase the angles of its present rotation in the new convention.
void em40paramoptions(int& ich);

}  // namespace vorn
