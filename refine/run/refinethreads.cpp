/*
 * Settles how many threads a refinement and its passes use: an upper limit first, then a smaller
 * count when the work is too little to fill it. The overload given a file only counts newlines and
 * passes the total to the arithmetic one.
 */
#include "refine/run/refinethreads.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/messages/messages.h"

namespace vorn {

int refinethreads() {
  // hardware_concurrency may return 0 for unknown; the clamp makes that 1.
  const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  const char* v = std::getenv("VORN_THREADS");
  if (v == nullptr) return cores;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  // Empty text leaves end at v, "8x" leaves a character unread; both fall to the warning.
  if (end != v && *end == '\0' && n >= 1 && n <= MaxRefineThreads) return static_cast<int>(n);
  fechybne(-1.f, -1.f, "VORN_THREADS = \"" + std::string(v).substr(0, 20) + "\" is not a number of 1 to " +
           std::to_string(MaxRefineThreads) + ":",
           std::to_string(cores) + (cores == 1 ? " thread is" : " threads are") + " used (the cores, at most 8)", 0, 3);
  return cores;
}

int refinepassthreads(int threads, long long reflections, int atoms, int operators) {
  const long long work = std::max(reflections, 1LL) * std::max(atoms, 1) * std::max(operators, 1);
  // 5000 reflections x 40 atoms x 4 operators / 100000 gives 8 threads.
  return static_cast<int>(std::clamp(work / PassWorkPerThread, 1LL, static_cast<long long>(std::max(threads, 1))));
}

int refinepassthreads(int threads, const std::string& reflectionfile, int atoms, int operators) {
  std::ifstream in(reflectionfile, std::ios::binary);
  if (!in) return threads;
  const long long lines = std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  return refinepassthreads(threads, lines, atoms, operators);
}

}  // namespace vorn
