// The program's fixed blocks on large pages.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorn {

// Asks the kernel to back the program's zero-initialised blocks (bss) with large pages where
// it can: their first touch then costs one fault per 2 MB rather than one per 4 KB, which on a
// virtual machine is most of a short run. The contents are unchanged; nothing happens where
// the kernel does not offer large pages.
void hugepagesforblocks();

// The program's zero-initialised blocks past its file's bytes, [from, to) of anonymous memory;
// both 0 when the program has none.
struct ProgramBlocks {
  std::uintptr_t from = 0, to = 0;
};
ProgramBlocks programblocks();

// The same for the whole 2 MB pages inside [p, p + n) of memory just taken (from calloc, say)
// and not yet written.
void hugepagesfor(void* p, std::size_t n);

}  // namespace vorn
