// Services of the structure-parameter editor that the lower folders call through slots.
#pragma once

namespace vorn {

// Fills the slots at start-up.
void installem40services();

}  // namespace vorn
