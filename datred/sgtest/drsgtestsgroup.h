// The space-group step of the space-group test: the groups of the Laue class and lattice
// ranked by the intensities of the reflections they forbid, and the chosen one in sgtest.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// changed 1 when the standard setting turned a reverse rhombohedral setting into the obverse
// one. ich 0 a group chosen, 1 a higher limit declined or nothing evaluated, otherwise the
// selection was cancelled.
void drsgtestsgroup(int& changed, int& ich);

// The current group symbol (with its modulation bracket) completed by the first string of
// intrinsic translations for point group pg that the parser accepts; ich 0 when one did.
void drgensymfor4d(int pg, int& ich);

// The candidate lines of the last pass in table order, and the accepted ones in ranked order;
// for read-outs.
const std::vector<std::string>& drsgtestsgrouppass();
const std::vector<std::string>& drsgtestsgroupranked();

}  // namespace vorn
