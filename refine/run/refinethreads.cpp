#include "refine/run/refinethreads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace vorn {

int refinethreads() {
  if (const char* v = std::getenv("VORN_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && n >= 1 && n <= 64) return static_cast<int>(n);
  }
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace vorn
