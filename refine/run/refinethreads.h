// The number of threads of a refinement: VORN_THREADS (1 to MaxRefineThreads) when set to such
// a number, else the processor's cores up to 8; another value of VORN_THREADS is a Warning
// that names it and the count used.
#pragma once
#include <string>

namespace vorn {

constexpr int MaxRefineThreads = 256;
int refinethreads();

// The threads of the passes: one for every PassWorkPerThread terms of a pass (reflections x
// atoms x symmetry operators), at least one and at most THREADS. A smaller pass gains less
// from another thread than the thread costs; the sums do not depend on the count. The
// reflections are counted as the lines of their file (a reflection takes one or more).
constexpr long long PassWorkPerThread = 100000;
int refinepassthreads(int threads, long long reflections, int atoms, int operators);
int refinepassthreads(int threads, const std::string& reflectionfile, int atoms, int operators);

}  // namespace vorn
