// Clearing of large blocks: every byte zero afterwards, and the pages that were zero already
// left as they were (not taken from the kernel).
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory/array1.h"
#include "platform/memory/zerofill.h"
#include "smaps.h"

using namespace vorn;

namespace {

// Kilobytes of the mapping at a that have pages of their own, -1 when it is not found.
long anonymouskb(const void* a) {
  const std::string line = vorntest::smapsline(a, "Anonymous:");
  return line.empty() ? -1 : std::stol(line.substr(10));
}

TEST(ZeroFill, EveryByteZeroWhereverTheValuesWere) {
  // Offsets within a buffer of three pages and a bit, over ranges that start and end off the
  // page boundaries.
  struct Case {
    size_t from, n;
    std::vector<size_t> set;
  };
  const Case cases[] = {
      {0, 3 * 4096 + 100, {0}},
      {0, 3 * 4096 + 100, {3 * 4096 + 99}},
      {7, 2 * 4096, {7, 4095, 4096, 8192 + 6}},
      {100, 50, {100, 149}},
      {4000, 200, {4095, 4096, 4199}},
      {1, 4096 * 3, {63, 64, 65, 4096 * 2 + 1}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buf(4 * 4096 + 256, 0);
    for (size_t k : c.set) buf[k] = 0x5a;
    buf[c.from + c.n] = 0x77;  // just past the range: kept
    if (c.from > 0) buf[c.from - 1] = 0x66;
    zerofill(buf.data() + c.from, c.n);
    for (size_t k = c.from; k < c.from + c.n; ++k) {
      ASSERT_EQ(buf[k], 0) << c.from << " " << k;
    }
    EXPECT_EQ(buf[c.from + c.n], 0x77);
    if (c.from > 0) {
      EXPECT_EQ(buf[c.from - 1], 0x66);
    }
  }
  zerofill(nullptr, 0);
}

unsigned char block[4 << 20];  // bss, as the program's own blocks

TEST(ZeroFill, PagesNeverWrittenAreNotTaken) {
  // A block of the program's: values on three of its pages, one of them given back to the
  // kernel since (zero again), the rest never written.
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(block) + 4095) / 4096 * 4096;
  unsigned char* q = reinterpret_cast<unsigned char*>(at);
  q[10] = 1;
  q[200 * 4096 + 7] = 2;
  q[300 * 4096] = 3;
  madvise(q + 300 * 4096, 4096, MADV_DONTNEED);
  const long blockbefore = anonymouskb(block);
  zerofill(block, sizeof block);
  EXPECT_EQ(q[10], 0);
  EXPECT_EQ(q[200 * 4096 + 7], 0);
  EXPECT_EQ(q[300 * 4096], 0);
  EXPECT_EQ(std::count(block, block + sizeof block, 0), static_cast<long>(sizeof block));
  if (blockbefore >= 0) {
    EXPECT_LE(anonymouskb(block), blockbefore);
  }

  const size_t pages = 64, size = pages * 4096;
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  madvise(m, size, MADV_NOHUGEPAGE);
  unsigned char* p = static_cast<unsigned char*>(m);
  p[3 * 4096 + 10] = 1;
  p[40 * 4096 + 4095] = 2;
  const long before = anonymouskb(p);
  if (before < 0) {
    munmap(m, size);
    GTEST_SKIP() << "no smaps to read";
  }
  EXPECT_EQ(before, 8);
  zerofill(p, size);
  EXPECT_EQ(p[3 * 4096 + 10], 0);
  EXPECT_EQ(p[40 * 4096 + 4095], 0);
  // A clear by writing would have taken all 64 pages.
  EXPECT_EQ(anonymouskb(p), 8);
  munmap(m, size);
}

Arr2Block<float, 512, 256> table;  // 512 KB of the program's blocks

TEST(ZeroFill, LargeTablesClearedToZeroKeepTheirUntouchedPages) {
  table(3, 1) = 1.f;
  table(512, 256) = 2.f;
  const long before = anonymouskb(&table);
  table.fill(0.f);
  EXPECT_EQ(std::count(table.data(), table.data() + 512 * 256, 0.f), 512 * 256);
  if (before >= 0) {
    EXPECT_LE(anonymouskb(&table), before);
  }
  // Any other value, negative zero among them, is written to every element.
  for (const float x : {-0.f, 1.5f}) {
    table.fill(x);
    EXPECT_EQ(std::count_if(table.data(), table.data() + 512 * 256,
                            [&](float e) { return e == x && std::signbit(e) == std::signbit(x); }),
              512 * 256);
  }
}

}  // namespace
