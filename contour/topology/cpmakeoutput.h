// The critical-point listing .cp: its opening, and one block per point grouped by type with
// the neighbour atoms, the statistics by type and the closing.
#pragma once

namespace vorn {

// The listing must be open on the listing unit.
void cpmakeoutputstart();
// kind >= 3 adds the statistics with the Morse-sum check. Closes the listing.
void cpmakeoutputfinish(int kind);

}  // namespace vorn
