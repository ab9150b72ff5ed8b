// The tagged header of Kuma point-detector data files.
#pragma once

namespace vorn {

// Wave length, orientation matrix, attenuation factor and kappa angles from the head of the
// data file on unit 71, which is rewound at the end; ErrFlag 1 after a message.
void ctikumapd();

}  // namespace vorn
