#include "refine/blas.h"

extern "C" void openblas_set_num_threads(int);
extern "C" int blas_thread_shutdown_(void);

namespace vorn {

void blasthreads(int n) {
  static int current = 0;
  if (n < 1) n = 1;
  if (n == current) return;
  openblas_set_num_threads(n);
  // A change wakes the library's own threads, which then spin for a while; on one thread
  // they are stopped (the library starts them again when more are asked for).
  if (n == 1) blas_thread_shutdown_();
  current = n;
}

namespace {

// The library starts its threads when it is loaded and they spin until they time out; they are
// stopped before the program's own set-up runs (the program asks for them when it needs them).
__attribute__((constructor(101))) void startsingle() { blasthreads(1); }

}  // namespace

}  // namespace vorn
