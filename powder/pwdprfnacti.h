// The profile viewer's data: the calculated profile .prf with its Bragg list, or the pattern
// .m92, and the mapping between profile values and canvas coordinates.
#pragma once

namespace vorn {

// mode 0: .prf when it exists and is not empty, else .m92; any other mode: .m92.
// Fills pwdp, the Bragg list of prflist, profkr.NBragg, PrfKind, NExtraLines and
// profop.UsePrf. ErrFlag 1 after a reported failure.
void pwdprfnacti(int mode);

// Canvas coordinates of 2theta and intensity, and back; they read profkr only.
float pwdprfth2x(float th);
float pwdprfx2th(float x);
float pwdprfint2y(float v);
float pwdprfy2int(float y);

// Help-mode handler for a click outside every item: clears the event.
void pwdprfnic();

}  // namespace vorn
