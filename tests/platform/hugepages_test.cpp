// Large pages for the zero-initialised blocks: asked for over the program's bss, contents kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/hugepages.h"
#include "smaps.h"

using namespace vorn;

namespace {

float block[3 << 20];  // 12 MB of bss: whole 2 MB pages inside it

TEST(HugePages, AskedForOverTheBlocksWithTheirContentsKept) {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
    GTEST_SKIP() << "the kernel offers no large pages";
  block[0] = 1.f;
  block[sizeof block / sizeof block[0] / 2] = 2.f;
  hugepagesforblocks();
  EXPECT_NE(vorntest::smapsline(&block[sizeof block / sizeof block[0] / 2], "VmFlags:").find(" hg"), std::string::npos);
  EXPECT_EQ(block[0], 1.f);
  EXPECT_EQ(block[sizeof block / sizeof block[0] / 2], 2.f);
  EXPECT_EQ(block[1], 0.f);
}

}  // namespace
