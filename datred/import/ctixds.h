#pragma once

namespace vorn {

// The header of an XDS reflection file on unit 71, to its "!END_OF_HEADER" line: the wave
// length and the cell. ErrFlag 1 when the marker is missing or a value cannot be read.
void ctixds();

}  // namespace vorn
