// Putting a block back from its image: exact bytes, texts by value, the pages written since
// cleared or given back, the others left alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/array1.h"
#include "platform/memory/blockimage.h"

using namespace vorn;

namespace {

struct Sample {
  int Count = 3;
  Arr1<float, 300000> Big;  // zero, over many pages
  Arr1<std::string, 4> Name;
  float Limit = 65.f;
  Arr2<int, 2, 5000> Flags;
  std::string Title;
  std::vector<float> Phases;
  Arr1<std::string, 200> Short, Long;  // 2 and 27 characters: in the object and on the heap
};
Sample sample;
// A plain block that does not start on a page.
struct Plain {
  char Lead = 'x';
  Arr1<double, 200000> Values;
  int Tail = 7;
};
Plain plain;

bool resident(const void* p) {
  const long page = sysconf(_SC_PAGESIZE);
  auto* at = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~static_cast<std::uintptr_t>(page - 1));
  unsigned char in = 0;
  EXPECT_EQ(mincore(at, static_cast<std::size_t>(page), &in), 0);
  return (in & 1) != 0;
}

void resetsample() {
  std::destroy_at(&sample);
  std::construct_at(&sample);
  sample.Name.fill("        ");
  sample.Title = std::string(60, ' ');
  sample.Short.fill("  ");
  sample.Long.fill(std::string(27, ' '));
}

TEST(BlockImage, ZeroBytesKeepsItsNeighboursAndReadsZeroAfterRelease) {
  static char area[5 * 65536 + 100];
  ASSERT_TRUE(anonymousmemory(area, sizeof area));
  for (std::size_t from : {0, 1, 4095, 4096}) {
    std::memset(area, 'a', sizeof area);
    const std::size_t n = sizeof area - from - 37;
    zerobytes(area + from, n, true);
    for (std::size_t i = 0; i < sizeof area; ++i) {
      ASSERT_EQ(area[i], i >= from && i < from + n ? 0 : 'a') << from << " " << i;
    }
  }
}

TEST(BlockImage, FileBackedPagesAreWrittenNotReleased) {
  // A private file mapping gives the file's bytes back after release: it is not anonymous,
  // and the plain clearing writes its zeros.
  char name[] = "/tmp/vornimageXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::size_t n = 8 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::string bytes(n, 'f');
  ASSERT_EQ(write(fd, bytes.data(), n), static_cast<ssize_t>(n));
  void* map = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  EXPECT_FALSE(anonymousmemory(map, n));
  EXPECT_FALSE(anonymousmemory(static_cast<char*>(map) + 100, n - 100));
  zerobytes(map, n, anonymousmemory(map, n));
  EXPECT_EQ(std::string(static_cast<char*>(map), n), std::string(n, '\0'));
  munmap(map, n);
  close(fd);
  unlink(name);
  std::vector<char> heap(3 << 20, 'h');  // an anonymous mmap of the allocator
  EXPECT_TRUE(anonymousmemory(heap.data(), heap.size()));
}

TEST(BlockImage, RestoreGivesTheStateOfTheResetBack) {
  resetsample();
  BlockImage image;
  image.take<Sample>(sample, [](BlockImage& b, Sample& s) {
    b.hold(s.Name);
    b.hold(s.Title);
    b.hold(s.Phases, [&s] { std::vector<float>().swap(s.Phases); });
    b.hold(s.Short);
    b.hold(s.Long);
  });
  std::vector<char> fresh(sizeof sample);
  std::memcpy(fresh.data(), static_cast<void*>(&sample), sizeof sample);
  // Past a second trim (the first restore gives every touched page back, so does each 64th).
  for (int round = 0; round < 70; ++round) {
    sample.Count = 9;
    sample.Big(1) = 1.f;
    sample.Big(150000) = 2.f;
    sample.Big(300000) = 3.f;
    sample.Limit = -1.f;
    sample.Flags(2, 5000) = 4;
    sample.Name(2) = "a long name past the short-string buffer";
    sample.Title = "t";
    sample.Phases.assign(1000, 0.5f);
    // Changed in place: the bytes of the short text change, those of the long one do not.
    sample.Short(130)[1] = 'x';
    sample.Long(70)[20] = 'x';
    sample.Short(199) = "a text past the short-string buffer";
    EXPECT_FALSE(image.heldequal());
    ASSERT_TRUE(resident(&sample.Big(150000)));
    image.restore();
    // Before anything reads the block (a read maps the kernel's zero page): a written page is
    // given back by the first restore, cleared and kept by the next; a page not touched since
    // is not written.
    if (round == 0) { EXPECT_FALSE(resident(&sample.Big(150000))); }
    if (round == 1) {
      EXPECT_TRUE(resident(&sample.Big(150000)));
      EXPECT_FALSE(resident(&sample.Big(250000)));
    }
    EXPECT_TRUE(image.heldequal());
    EXPECT_EQ(sample.Name(2), "        ");
    EXPECT_EQ(sample.Title, std::string(60, ' '));
    EXPECT_EQ(sample.Phases.capacity(), 0u);
    EXPECT_EQ(sample.Short(130), "  ");
    EXPECT_EQ(sample.Short(199), "  ");
    EXPECT_EQ(sample.Long(70), std::string(27, ' '));
    EXPECT_EQ(sample.Count, 3);
    EXPECT_EQ(sample.Limit, 65.f);
    EXPECT_EQ(sample.Big(1), 0.f);
    EXPECT_EQ(sample.Big(150000), 0.f);
    EXPECT_EQ(sample.Big(300000), 0.f);
    EXPECT_EQ(sample.Flags(2, 5000), 0);
    if (round == 1 || round == 69) {
      for (const auto& [offset, size] : image.plainranges())
        EXPECT_EQ(std::memcmp(image.block() + offset, fresh.data() + offset, size), 0) << round << " " << offset;
    }
  }
  // The plain ranges and the held members together make up the block.
  std::size_t plainbytes = 0;
  for (const auto& r : image.plainranges()) plainbytes += r.second;
  EXPECT_EQ(plainbytes + sizeof(sample.Name) + sizeof(sample.Title) + sizeof(sample.Phases) + sizeof(sample.Short) +
                sizeof(sample.Long),
            sizeof(Sample));
}

TEST(BlockImage, PlainBlockByteForByte) {
  std::destroy_at(&plain);
  std::construct_at(&plain);
  plain.Values(7) = 0.25;  // a non-zero default within the zero pages
  BlockImage image;
  image.take(plain);
  plain.Lead = 'y';
  plain.Values(7) = 0.;
  plain.Values(100000) = 1e300;
  plain.Tail = -1;
  image.restore();
  auto expected = std::make_unique<Plain>();
  expected->Values(7) = 0.25;
  EXPECT_EQ(std::memcmp(&plain, expected.get(), sizeof(Plain)), 0);
  ASSERT_EQ(image.plainranges().size(), 1u);
  EXPECT_EQ(image.plainranges()[0], std::make_pair(std::size_t{0}, sizeof(Plain)));
}

}  // namespace
