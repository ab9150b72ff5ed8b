// The start scale of an imported model against the structure's own reflections.
#pragma once

namespace vorn {

// A refinement run of no cycle lists Fo, Fc and sig(Fo) of every reflection of .m91; the scale
// of .m40 becomes the one that minimises sum w (Fo - k Fc)^2 with w = 1/sig(Fo)^2. The
// commands, listing and result files of the structure's last run are put back. false, with the
// scale left as it was, when there are no reflections or no run could be made; quiet: the
// run's Errors and Warnings are not shown.
bool importstartscale(bool quiet = false);

}  // namespace vorn
