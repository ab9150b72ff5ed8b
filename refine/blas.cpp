#include "refine/blas.h"

#include <cstdlib>
#include <cstring>

extern "C" void openblas_set_num_threads(int);
extern "C" int blas_thread_shutdown_(void);

namespace vorn {

namespace {

// The library is linked in and starts after this: it is asked for one thread, as the program's
// own threads share the work and each of its calls runs on one. The user's setting, if any, is
// put back once the program runs, so that programs started from this one see it.
// Plain data, set before the constructors of the program's objects run.
char* usersetting = nullptr;
bool changed = false;

__attribute__((constructor(101))) void onethread() {
  if (const char* v = std::getenv("OPENBLAS_NUM_THREADS")) usersetting = strdup(v);
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  changed = true;
}

}  // namespace

void blasstarted() {
  if (!changed) return;
  changed = false;
  if (usersetting != nullptr) setenv("OPENBLAS_NUM_THREADS", usersetting, 1);
  else unsetenv("OPENBLAS_NUM_THREADS");
  std::free(usersetting);
  usersetting = nullptr;
}

void blasthreads(int n) {
  static int current = 1;
  if (n < 1) n = 1;
  if (n == current) return;
  openblas_set_num_threads(n);
  // A change wakes the library's own threads, which then spin for a while; on one thread
  // they are stopped (the library starts them again when more are asked for).
  if (n == 1) blas_thread_shutdown_();
  current = n;
}

}  // namespace vorn
