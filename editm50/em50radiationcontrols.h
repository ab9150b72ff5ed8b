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

// What the rules did to the second wave length and the ratio.
enum class SecondLength { Closed, Kept, Opened };
// The rules of the controls for radiation (1 X-rays, 2 neutrons) and polarisation lp (neutrons
// set it to 3): the polarisation buttons shown for X-rays; the monochromator angle (opened with
// monangle) and Targets where X-rays meet a monochromator; the second wave length and the ratio
// shown while the doublet box is open and on, opened with the lines of the anode of the first
// wave length (or that length and 0.5 when none is). While the doublet box is open, anode is
// that anode (1..NTubes, 0 none).
SecondLength em50radiationrules(const RadiationControls& c, int radiation, int& lp, float monangle, int& anode);
// A polarisation button pressed: lp from the buttons; the doublet box closed for a polarized
// beam, else opened (off) when it was closed.
void em50polarisationpressed(const RadiationControls& c, int& lp);
// Radiation 1 of the basic data, which .m50 carries, follows the current radiation values.
void em50radiationblock1();

}  // namespace vorn
