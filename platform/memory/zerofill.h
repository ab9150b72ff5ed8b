// Clearing of large blocks that may still be as the program started.
#pragma once
#include <cstddef>

namespace vorn {

// Zeros the n bytes at p, writing only the 4 KB pieces that are not zero already: a piece of a
// block never written since start-up is only read (the kernel's shared zero page), so a block
// reset before its first use takes no pages of its own.
void zerofill(void* p, std::size_t n);

}  // namespace vorn
