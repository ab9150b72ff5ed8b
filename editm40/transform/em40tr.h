// Transformation and expansion of the atoms and molecule positions of the current phase by the
// operations of trma. A transformation replaces each one by its image under operation 1; an
// expansion puts the images under operations 1..NTrMat behind it. The entries without dialogs
// expect em40settr called and leave ich 0; a failure comes back through ErrFlag, with the
// model unchanged.
#pragma once

namespace vorn {

// The editor's commands: klic 0 Transformation, 1 Expansion. The operations are asked for,
// then the part and the atoms or positions. ich non-zero when a choice was cancelled.
void em40tr(int klic, int& ich);

void em40transatfromto(int i1, int i2, int& ich);
void em40expandatfromto(int i1, int i2, int& ich);
void em40transall(int& ich);
void em40expandall(int& ich);

}  // namespace vorn
