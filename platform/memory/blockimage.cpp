#include "platform/memory/blockimage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn {

namespace {

std::uintptr_t pagesize() {
  static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

bool anonymousmemory(const void* p, std::size_t n) {
  const std::uintptr_t mask = pagesize() - 1;
  std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + mask) & ~mask;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~mask;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  // The lines come in address order; adjacent anonymous mappings together may cover the range.
  while (from < to && std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range, perms, offset, device;
    unsigned long inode = 1;
    in >> range >> perms >> offset >> device >> inode;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) return false;
    const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (end <= from) continue;
    if (start > from) return false;
    // Writable and private, no file behind it: bss, heap or an anonymous mmap.
    if (perms.size() < 4 || perms[1] != 'w' || perms[3] != 'p' || inode != 0 || device != "00:00") return false;
    from = end;
  }
  return from >= to;
}

void zerobytes(void* p, std::size_t n, bool release) {
  char* c = static_cast<char*>(p);
  if (release) {
    const std::uintptr_t mask = pagesize() - 1;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(c) + mask) & ~mask;
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(c) + n) & ~mask;
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
      // The pieces of pages at the ends are written only when they are not zero already: a
      // write to a page never touched would make the kernel clear it (a large page at that).
      const auto clear = [](char* p, std::size_t k) {
        if (k > 0 && (p[0] != 0 || std::memcmp(p, p + 1, k - 1) != 0)) std::memset(p, 0, k);
      };
      clear(c, from - reinterpret_cast<std::uintptr_t>(c));
      clear(reinterpret_cast<char*>(to), reinterpret_cast<std::uintptr_t>(c) + n - to);
      return;
    }
  }
  std::memset(c, 0, n);
}

void BlockImage::takebytes(void* block, std::size_t size) {
  block_ = static_cast<char*>(block);
  size_ = size;
  runs_.clear();
  bytes_.clear();
  release_ = anonymousmemory(block_, size_);
  restores_ = 0;
  std::sort(holes_.begin(), holes_.end(), [](const Hole& a, const Hole& b) { return a.at < b.at; });
  // Pieces of at most a page between the held members; a piece whose bytes are all zero joins
  // the run of zeros before it, any other the run of saved bytes.
  const std::uintptr_t page = pagesize();
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(block_);
  std::size_t at = 0;
  std::size_t hole = 0;
  constexpr std::size_t zero = static_cast<std::size_t>(-1);
  while (at < size_) {
    // Held members lie inside the block and do not overlap.
    assert(hole == holes_.size() || static_cast<char*>(holes_[hole].at) >= block_ + at);
    if (hole < holes_.size() && static_cast<char*>(holes_[hole].at) == block_ + at) {
      at += holes_[hole].size;
      ++hole;
      continue;
    }
    std::size_t end = std::min<std::size_t>(size_, ((base + at) / page + 1) * page - base);
    if (hole < holes_.size()) end = std::min<std::size_t>(end, static_cast<char*>(holes_[hole].at) - block_);
    // Compared with a page of zeros: a loop over every byte of 60 MB costs seconds in a fuzz build.
    static const std::vector<char> zeros(page, 0);
    const bool allzero = std::memcmp(block_ + at, zeros.data(), end - at) == 0;
    Run* last = runs_.empty() ? nullptr : &runs_.back();
    const bool joins = last != nullptr && last->offset + last->size == at && (last->data == zero) == allzero;
    if (joins) {
      last->size += end - at;
    } else {
      runs_.push_back({at, end - at, allzero ? zero : bytes_.size()});
    }
    if (!allzero) bytes_.insert(bytes_.end(), block_ + at, block_ + end);
    at = end;
  }
}

namespace {

// Pages given back once in this many restores; in between only the pages in use are cleared.
constexpr unsigned TrimEvery = 64;

// The whole pages within [p, p + n) of anonymous memory set to zero where they are in use
// (mapped, or in swap); a page neither was not touched since it was given back and reads as
// zero. False when the page map cannot be read.
bool clearused(char* p, std::size_t n) {
  static const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return false;
  const std::uintptr_t page = pagesize();
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) / page;
  if (to <= from) return true;
  static std::vector<std::uint64_t> entries;
  entries.resize(to - from);
  const std::size_t want = entries.size() * sizeof(std::uint64_t);
  if (pread(pagemap, entries.data(), want, static_cast<off_t>(from * sizeof(std::uint64_t))) !=
      static_cast<ssize_t>(want))
    return false;
  constexpr std::uint64_t present = std::uint64_t{1} << 63, swapped = std::uint64_t{1} << 62;
  for (std::size_t i = 0; i < entries.size();) {
    if ((entries[i] & (present | swapped)) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < entries.size() && (entries[j] & (present | swapped)) != 0) ++j;
    std::memset(reinterpret_cast<char*>((from + i) * page), 0, (j - i) * page);
    i = j;
  }
  return true;
}

}  // namespace

void BlockImage::restore() const {
  constexpr std::size_t zero = static_cast<std::size_t>(-1);
  const bool trim = restores_++ % TrimEvery == 0;
  for (const Run& r : runs_) {
    if (r.data == zero) {
      char* at = block_ + r.offset;
      if (release_ && !trim) {
        // The edges outside whole pages, then the pages in use.
        const std::uintptr_t mask = pagesize() - 1;
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(at), e = a + r.size;
        const std::uintptr_t first = std::min(e, (a + mask) & ~mask), last = std::max(first, e & ~mask);
        std::memset(at, 0, first - a);
        std::memset(reinterpret_cast<char*>(last), 0, e - last);
        if (clearused(reinterpret_cast<char*>(first), last - first)) continue;
      }
      zerobytes(at, r.size, release_);
    } else {
      std::memcpy(block_ + r.offset, bytes_.data() + r.data, r.size);
    }
  }
  for (const Hole& h : holes_) h.restore();
}

std::vector<std::pair<std::size_t, std::size_t>> BlockImage::plainranges() const {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const Run& r : runs_) {
    if (!ranges.empty() && ranges.back().first + ranges.back().second == r.offset) {
      ranges.back().second += r.size;
    } else {
      ranges.emplace_back(r.offset, r.size);
    }
  }
  return ranges;
}

namespace {

constexpr std::size_t TextPiece = 64;

}  // namespace

BlockImage::KeptTexts::KeptTexts(const std::string* texts, std::size_t n) : n_(n) {
  const char* raw = reinterpret_cast<const char*>(texts);
  bytes_.assign(raw, raw + n * sizeof(std::string));
  for (std::size_t i = 0; i < n; i += TextPiece) {
    bool inside = true;
    for (std::size_t j = i; j < std::min(n, i + TextPiece); ++j) {
      const char* self = reinterpret_cast<const char*>(&texts[j]);
      inside = inside && texts[j].data() >= self && texts[j].data() < self + sizeof(std::string);
    }
    inside_.push_back(inside);
  }
}

void BlockImage::KeptTexts::restore(std::string* texts, const std::string* saved) const {
  for (std::size_t i = 0, piece = 0; i < n_; i += TextPiece, ++piece) {
    const std::size_t m = std::min(TextPiece, n_ - i);
    if (inside_[piece] && std::memcmp(static_cast<const void*>(texts + i), bytes_.data() + i * sizeof(std::string),
                                      m * sizeof(std::string)) == 0)
      continue;
    for (std::size_t j = i; j < i + m; ++j) texts[j] = saved[j];
  }
}

bool BlockImage::heldequal() const {
  return std::all_of(holes_.begin(), holes_.end(), [](const Hole& h) { return !h.equal || h.equal(); });
}

}  // namespace vorn
