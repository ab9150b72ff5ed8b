#include "refine/pass/blas.h"

#include <cstdlib>
#include <cstring>

namespace {

// Plain data, set before the constructors of the program's objects run.
char* usersetting = nullptr;
bool changed = false;

}  // namespace

// The library is linked in and starts after this: it is asked for one thread, as the program's
// own threads share the work and each of its calls runs on one. The user's setting, if any, is
// put back once the program runs, so that programs started from this one see it. Every program
// that links the refinement links this (CMakeLists asks for it by name).
extern "C" __attribute__((constructor(101))) void vorn_blasonethread() {
  if (const char* v = std::getenv("OPENBLAS_NUM_THREADS")) usersetting = strdup(v);
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  changed = true;
}

namespace vorn {

void blasstarted() {
  if (!changed) return;
  changed = false;
  if (usersetting != nullptr) setenv("OPENBLAS_NUM_THREADS", usersetting, 1);
  else unsetenv("OPENBLAS_NUM_THREADS");
  std::free(usersetting);
  usersetting = nullptr;
}

}  // namespace vorn
