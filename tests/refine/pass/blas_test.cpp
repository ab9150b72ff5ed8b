// The library linked in starts on one thread; the user's setting comes back when the program
// runs.
#include "refine/pass/blas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// The variable as the process was started with it.
std::optional<std::string> startsetting(const std::string& name) {
  std::ifstream in("/proc/self/environ", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    const std::string entry = all.substr(at, end - at);
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return std::nullopt;
}

TEST(Blas, TheLibraryStartsOnOneThreadAndTheSettingComesBack) {
  // Alone in its process (as ctest runs it), nothing has started a thread yet: the library
  // started none of its own either.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    EXPECT_EQ(threads, 1);
  }
  const std::optional<std::string> user = startsetting("OPENBLAS_NUM_THREADS");
  const char* now = std::getenv("OPENBLAS_NUM_THREADS");
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ(now, "1");
  vorn::blasstarted();
  const char* back = std::getenv("OPENBLAS_NUM_THREADS");
  if (user) {
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back), *user);
  } else {
    EXPECT_EQ(back, nullptr);
  }
}

}  // namespace
