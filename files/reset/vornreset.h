// The global reset before every menu pass: the shared state brought into line with the
// current structure's files, earlier-edition files converted.
#pragma once

namespace vorn {

void vornreset();

}  // namespace vorn
