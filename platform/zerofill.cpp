#include "platform/zerofill.h"

#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

constexpr std::uintptr_t Page = 4096;

bool allzero(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t w[8];
    std::memcpy(w, p + i, 64);
    if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) != 0) return false;
  }
  for (; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Clears [from, to) piece by piece on page boundaries, writing only the pieces not zero yet.
void clearread(std::uintptr_t from, std::uintptr_t to) {
  while (from < to) {
    const std::uintptr_t end = std::min(to, (from / Page + 1) * Page);
    unsigned char* p = reinterpret_cast<unsigned char*>(from);
    if (!allzero(p, end - from)) std::memset(p, 0, end - from);
    from = end;
  }
}

struct Range {
  std::uintptr_t from = 0, to = 0;
};

int anonymouspart(dl_phdr_info* info, std::size_t, void* out) {
  // The program itself comes first and has no name.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') return 1;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0 || ph.p_memsz <= ph.p_filesz) continue;
    // The whole pages past the file's bytes are anonymous memory; the page the file's bytes
    // end in is a copy of the file's.
    Range& r = *static_cast<Range*>(out);
    r.from = (info->dlpi_addr + ph.p_vaddr + ph.p_filesz + Page - 1) / Page * Page;
    r.to = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
  }
  return 1;
}

// The program's zero-initialised blocks (bss) as anonymous memory, empty when unknown.
Range programblocks() {
  static const Range blocks = [] {
    Range r;
    dl_iterate_phdr(anonymouspart, &r);
    return r;
  }();
  return blocks;
}

}  // namespace

void zerofill(void* p, std::size_t n) {
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p), to = from + n;
  // Whole pages of the program's blocks: a page the kernel has never given out reads as zero
  // and is passed over; one given out and swapped since is given back (zero once more).
  const Range blocks = programblocks();
  const std::uintptr_t a = std::max((from + Page - 1) / Page * Page, blocks.from);
  const std::uintptr_t b = std::min(to / Page * Page, blocks.to / Page * Page);
  std::vector<unsigned char> resident(b > a ? (b - a) / Page : 0);
  if (resident.empty() || mincore(reinterpret_cast<void*>(a), b - a, resident.data()) != 0) {
    clearread(from, to);
    return;
  }
  clearread(from, a);
  for (std::size_t k = 0; k < resident.size();) {
    std::size_t e = k + 1;
    const bool in = (resident[k] & 1) != 0;
    while (e < resident.size() && ((resident[e] & 1) != 0) == in) ++e;
    const std::uintptr_t s = a + k * Page, t = a + e * Page;
    if (in || madvise(reinterpret_cast<void*>(s), t - s, MADV_DONTNEED) != 0) clearread(s, t);
    k = e;
  }
  clearread(b, to);
}

}  // namespace vorn
