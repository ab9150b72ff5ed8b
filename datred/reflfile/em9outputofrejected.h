// The summary of a rejected-reflection list: counts, average I/sig(I) and the strongest
// members, to the listing and in an information box.
#pragma once

namespace vorn {

struct RejectedList;

// kind 1: absent by systematic extinctions; kind 2: not transformable to integral indices
// (the listed indices are those of the data collection). Nothing when nothing was booked.
// The list is left as it was, except that Order is sorted when the list is not full.
void em9outputofrejected(int kind, RejectedList& list);

}  // namespace vorn
