#include "platform/memory/zerofill.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/memory/hugepages.h"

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

}  // namespace

void zerofill(void* p, std::size_t n) {
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p), to = from + n;
  // Whole pages of the program's blocks: a page the kernel has never given out reads as zero
  // and is passed over; one given out and swapped since is given back (zero once more).
  // (The page the file's bytes end in is a copy of the file's.)
  const ProgramBlocks blocks = programblocks();
  const std::uintptr_t a = std::max((from + Page - 1) / Page * Page, (blocks.from + Page - 1) / Page * Page);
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
