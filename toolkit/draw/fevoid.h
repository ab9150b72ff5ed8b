// The procedure that does nothing, for procedure arguments with nothing to do.
#pragma once

namespace vorn {

void fevoid();

}  // namespace vorn
