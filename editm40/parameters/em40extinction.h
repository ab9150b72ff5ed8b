// The dialog "Edit extinction parameters": the extinction model of the refinement (keywords
// "iext", "itypex", "idistr", "radius" of the loaded refine block) and its parameters 501..512
// with their keys.
#pragma once

namespace vorn {

// ich 0 after Ok, 1 after Esc. Choosing a model or a type changes parameters, keys and
// keywords at once; Ok reads back the distribution, the radius and the rows shown.
void em40extinction(int& ich);

}  // namespace vorn
