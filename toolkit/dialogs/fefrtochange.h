// The current dialog context: saving it into a dialog slot and loading a slot's copy.
#pragma once

namespace vorn {

// Saves the current context into slot OLD (when > 0) and loads slot NEW's copy (when > 0).
void fefrtochange(int old, int neu);
// Records the current first and last item of each kind as slot id's.
void fequestsaveranges(int id);
// 0: every item of every kind is current; negative: none; positive: loads that slot's copy.
void fefrtorefresh(int id);

}  // namespace vorn
