// The dialog "Edit TLS tensors" of one molecular position.
#pragma once

namespace vorn {

// T, L and S of position slot p with their keys, written only when the dialog ends with Ok.
void em40edittls(int p);

}  // namespace vorn
