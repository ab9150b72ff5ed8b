// Large pages for memory that a run fills densely; the range of the program's fixed blocks.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorn {

// The program's zero-initialised blocks past its file's bytes, [from, to) of anonymous memory;
// both 0 when the program has none.
struct ProgramBlocks {
  std::uintptr_t from = 0, to = 0;
};
ProgramBlocks programblocks();

// Asks the kernel to back the whole 2 MB pages inside [p, p + n) of memory just taken (from
// calloc, say) and not yet written with large pages: a run that fills it then takes one fault
// per 2 MB rather than one per 4 KB. Nothing happens where the kernel offers none. The fixed
// blocks stay on small pages: a run touches only scattered parts of them.
void hugepagesfor(void* p, std::size_t n);

}  // namespace vorn
