// The cell transformation tool: a new cell built step by step and carried into the structure.
#pragma once

namespace vorn {

void celltr();

}  // namespace vorn
