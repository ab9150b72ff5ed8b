// Powder tools the refinement calls before they are built: background, absorption and the
// Le Bail decomposition. powder/ fills the block when it is installed; an empty slot means the
// tool is not there.
#pragma once

namespace vorn {

struct PwdHooks {
  // Maps the profile angle onto the background variable (first and last positive points).
  void (*pwdsetbackground)() = nullptr;
  // Background at 2theta (degrees) into value, basis values into basis(1..number of terms).
  void (*pwdgetbackground)(float th2, float& value, float* basis) = nullptr;
  // Absorption factor of the sample at 2theta (radians).
  float (*pwdabsorption)(float th2) = nullptr;
  // Le Bail decomposition step by its code (0..3).
  void (*pwdlebail)(int code) = nullptr;
};
extern PwdHooks pwdhooks;
void resetpwdhooks();

}  // namespace vorn
