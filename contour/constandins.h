// Routines of the viewer that are not built yet: each reports so, sets ErrFlag and counts as
// a cancel.
#pragma once

namespace vorn {

void pcurves(int mode);

}  // namespace vorn
