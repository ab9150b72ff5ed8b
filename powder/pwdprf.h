// The profile viewer: the whole-canvas window with the plot, its button column and drag bar,
// the event loop and, at the end, the offer to undo the viewer's changes of .m41.
#pragma once

namespace vorn {

// mode: the data source of pwdprfnacti (0 .prf when present, else .m92). ErrFlag tells the
// caller that the viewer could not start.
void pwdprf(int mode);

}  // namespace vorn
