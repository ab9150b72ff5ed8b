// The dialog "Edit scale parameters": the number of scale factors and their values and keys,
// 36 to a page.
#pragma once

namespace vorn {

// ich 0 after Ok, which reads back the page shown and writes .m40; 1 after Esc.
void em40editscales(int& ich);

}  // namespace vorn
