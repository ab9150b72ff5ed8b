// The threads of a refinement's passes follow the size of a pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "refine/run/refinethreads.h"

using namespace vorn;

TEST(RefineThreads, PassThreadsFollowTheWorkOfAPass) {
  struct Case {
    const char* name;
    long long reflections;
    int atoms, operators, threads, expected;
  } cases[] = {
      {"a small structure on one thread", 500, 5, 2, 4, 1},
      {"just under two threads' work", 1999, 25, 4, 4, 1},
      {"two threads' work", 2000, 25, 4, 4, 2},
      {"30 atoms, P2_1/c, 3 453 reflections", 3453, 30, 4, 4, 4},
      {"never more than asked", 100000, 200, 8, 4, 4},
      {"one asked", 100000, 200, 8, 1, 1},
      {"nothing counted yet", 0, 0, 0, 4, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refinepassthreads(c.threads, c.reflections, c.atoms, c.operators), c.expected) << c.name;
}

TEST(RefineThreads, ReflectionsCountedFromTheirFile) {
  const auto file = std::filesystem::temp_directory_path() / "vorn_refinethreads_test.m91";
  {
    std::ofstream out(file);
    for (int k = 0; k < 2000; ++k) out << "   1   2   3   100.0   1.0\n";
  }
  EXPECT_EQ(refinepassthreads(8, file.string(), 25, 4), 2);
  EXPECT_EQ(refinepassthreads(8, file.string(), 10, 4), 1);
  std::filesystem::remove(file);
  // A file that cannot be read leaves the threads asked for.
  EXPECT_EQ(refinepassthreads(3, file.string(), 25, 4), 3);
}
