#include "refine/run/refinethreads.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

int refinepassthreads(int threads, long long reflections, int atoms, int operators) {
  const long long work = std::max(reflections, 1LL) * std::max(atoms, 1) * std::max(operators, 1);
  return static_cast<int>(std::clamp(work / PassWorkPerThread, 1LL, static_cast<long long>(std::max(threads, 1))));
}

int refinepassthreads(int threads, const std::string& reflectionfile, int atoms, int operators) {
  std::ifstream in(reflectionfile, std::ios::binary);
  if (!in) return threads;
  const long long lines = std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  return refinepassthreads(threads, lines, atoms, operators);
}

}  // namespace vorn
