#include "platform/memory/hugepages.h"

#include <link.h>
#include <sys/mman.h>

#include <cstdint>

namespace vorn {

namespace {

constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;

void advise(std::uintptr_t from, std::uintptr_t to) {
  const std::uintptr_t a = (from + Huge - 1) & ~(Huge - 1), b = to & ~(Huge - 1);
  if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
}

int bssofprogram(dl_phdr_info* info, std::size_t, void* out) {
  // The program itself comes first and has no name; the libraries keep their own pages.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') return 1;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0 || ph.p_memsz <= ph.p_filesz) continue;
    // Only the part past the file's bytes is anonymous memory.
    ProgramBlocks& r = *static_cast<ProgramBlocks*>(out);
    r.from = info->dlpi_addr + ph.p_vaddr + ph.p_filesz;
    r.to = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
  }
  return 1;
}

}  // namespace

ProgramBlocks programblocks() {
  static const ProgramBlocks blocks = [] {
    ProgramBlocks r;
    dl_iterate_phdr(bssofprogram, &r);
    return r;
  }();
  return blocks;
}

void hugepagesfor(void* p, std::size_t n) {
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p);
  advise(from, from + n);
}

}  // namespace vorn
