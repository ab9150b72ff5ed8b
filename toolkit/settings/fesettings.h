// The Settings dialog: how standard uncertainties are rounded.
#pragma once

namespace vorn {

// Shows the dialog; Ok stores the chosen rule in RoundAsActa, Esc leaves it.
void fesettings();

}  // namespace vorn
