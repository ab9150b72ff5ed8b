#pragma once

namespace vorn {

// KUMA angles ak (omega, 2theta, kappa, phi; deg) into the Euler angles ae (phi, chi, omega,
// theta; deg) of a reflection record, with |omega| <= 90.
void kumatoeuler(const float* ak, float* ae);

}  // namespace vorn
