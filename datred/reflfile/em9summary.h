// The lines of the summary section "makem91" that the maker of the refinement file writes
// to its temporary file.
#pragma once

namespace vorn {

// "makem91" and "siglevp: " with the observability level.
void em9summaryhead(int unit);
// "limits90:", "number90:" and "thmin/max:" of the filtering pass.
void em9summarypass(int unit, float thmin, float thmax);
// "Rave:": Rint of the averaged reflections and sum sig(I) / sum I, both as fractions.
void em9summaryrave(int unit, float rint, float sigratio);
// "thfull:" with ThFull and CovFull / 100, or "thfull: ?" when the coverage is unknown or
// below 95 % everywhere; then "end".
void em9summaryend(int unit, bool coverageknown);

}  // namespace vorn
