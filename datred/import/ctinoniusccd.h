// Header steps of Nonius-CCD and IPDS Stoe files: the record format, the orientation matrix
// and the switches of the direction cosines (the files begin with their records).
#pragma once

namespace vorn {

void ctinoniusccd();
void ctiipstoe();

}  // namespace vorn
