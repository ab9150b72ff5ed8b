// Whether the editors' dialogs offer Ok: not while the structure is locked.
#pragma once

namespace vorn {

// The Ok argument of the editors' dialogs: -1 (no Ok) for a locked structure, else 0.
int em40oklock();

}  // namespace vorn
