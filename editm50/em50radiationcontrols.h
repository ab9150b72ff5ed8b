// The radiation controls that the editor's page "Radiation" and the powder options' page "Basic"
// both carry: radiation type, polarisation, monochromator angle, doublet, targets, wave lengths.
#pragma once

namespace vorn {

// Dialog-local numbers of the controls.
struct RadiationControls {
  int RadFirst = 0, PolFirst = 0, MonAngle = 0, Doublet = 0, Targets = 0, Lam1 = 0, Lam2 = 0, Ratio = 0;
};

// Makes the controls in dialog slot id from line top on: the radiation buttons at x = 5, the
// polarisation buttons at x2, the monochromator box (labelled monlabel) and the wave lengths at xbox,
// wbox wide.
RadiationControls em50radiationcontrolsmake(int id, int top, float x2, float xbox, float wbox, const char* monlabel);
// The anode menu under the button Targets: the anode chosen (1..NTubes), 0 when none.
int em50targetmenu(int targets);
// Puts the lines of anode k into the wave lengths when lam1, the length shown, is not its alpha1;
// the second line and the ratio only where doublet.
void em50targetlines(const RadiationControls& c, int k, float lam1, bool doublet);

}  // namespace vorn
