// Large pages for the zero-initialised blocks: asked for over the program's bss, contents kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/hugepages.h"

using namespace vorn;

namespace {

float block[3 << 20];  // 12 MB of bss: whole 2 MB pages inside it

// The VmFlags of the mapping that holds address a ("" when none is found).
std::string vmflags(const void* a) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(a);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream in(line);
    if (in >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

TEST(HugePages, AskedForOverTheBlocksWithTheirContentsKept) {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
    GTEST_SKIP() << "the kernel offers no large pages";
  block[0] = 1.f;
  block[sizeof block / sizeof block[0] / 2] = 2.f;
  hugepagesforblocks();
  EXPECT_NE(vmflags(&block[sizeof block / sizeof block[0] / 2]).find(" hg"), std::string::npos);
  EXPECT_EQ(block[0], 1.f);
  EXPECT_EQ(block[sizeof block / sizeof block[0] / 2], 2.f);
  EXPECT_EQ(block[1], 0.f);
}

}  // namespace
