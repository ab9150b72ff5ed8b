#include "refine/blas.h"

extern "C" void openblas_set_num_threads(int);

namespace vorn {

void blasthreads(int n) {
  static int current = 0;
  if (n < 1) n = 1;
  if (n == current) return;
  openblas_set_num_threads(n);
  current = n;
}

}  // namespace vorn
