// The threads of a refinement's passes follow the size of a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/messages/console.h"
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

// VORN_THREADS: a number of 1 to 256 is taken as it is; anything else is a Warning that names
// the value and the count used, the cores up to 8.
TEST(RefineThreads, ThreadsSettingTakenOrNamedInAWarning) {
  const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  struct Case {
    const char* value;  // nullptr: not set
    int expected;       // 0: the cores
    bool warned;
  } cases[] = {
      {nullptr, 0, false}, {"1", 1, false}, {"3", 3, false}, {"256", 256, false},
      {"0", 0, true},      {"257", 0, true}, {"-2", 0, true}, {"abc", 0, true},
      {"4x", 0, true},     {"", 0, true},
  };
  for (const auto& c : cases) {
    if (c.value) setenv("VORN_THREADS", c.value, 1);
    else unsetenv("VORN_THREADS");
    consolesetinput("");
    consolecapturestart();
    const int n = refinethreads();
    const std::string out = consolecapturestop();
    consoleclearinput();
    const std::string label = c.value ? c.value : "(unset)";
    EXPECT_EQ(n, c.expected ? c.expected : cores) << label;
    if (c.warned) {
      EXPECT_NE(out.find("Warning - VORN_THREADS = \"" + std::string(c.value) + "\""), std::string::npos) << out;
      EXPECT_NE(out.find(std::to_string(cores) + (cores == 1 ? " thread is used" : " threads are used")),
                std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "") << label;
    }
  }
  unsetenv("VORN_THREADS");
}
