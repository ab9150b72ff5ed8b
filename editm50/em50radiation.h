// The page "Radiation" of the basic-data editor: radiation, polarisation, wave lengths,
// monochromator angle and temperature of the first data block; formula and Z of the phase.
#pragma once

namespace vorn {

// Builds the page in dialog slot id (the current dialog).
void em50radiationmake(int id);
// The state rules of the page.
void em50radiationrefresh();
// Acts on the check point of the event record.
void em50radiationcheck();
// Reads the page back into the model.
void em50radiationupdate();

}  // namespace vorn
