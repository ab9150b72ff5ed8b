// Hit test: which control of the current dialog lies under a left press at XPos, YPos.
#pragma once

namespace vorn {

// Clears the three event words, stores the first hit in them and returns true when there is
// one. Nothing is hit while HitTestOn is false.
bool fetestin();

}  // namespace vorn
