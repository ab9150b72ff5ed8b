// Induced equations of the powder parameters: cell parameters by crystal system, keys of the
// modulation-vector components held at zero, and the strain coefficients by the Laue group.
#pragma once

namespace vorn {

void setpwd();

}  // namespace vorn
