// The atom list that opens the Dist listing: peaks and companion atoms added, the selection
// flags of central and neighbour atoms set from the name lists, coinciding atoms dropped,
// coordinates optionally rounded to their s.u., and the table of atoms printed.
#pragma once

namespace vorn {

void pisat();

}  // namespace vorn
