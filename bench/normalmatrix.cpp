// Normal matrix of 20 000 observations of 2 000 parameters (4e10 multiply-adds) through
// sumarefine, on one thread and on two; the two matrices must be identical.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

#include "crystal/keys.h"
#include "refine/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sfcalc.h"

using namespace vorn;

namespace {

// Wall-clock seconds; cpu gets the processor seconds of all threads.
double run(int nthreads, int nobs, int npar, std::vector<double>& a, double& cpu) {
  resetkeys();
  resetnpcom();
  npcom.KiEndMain = npar;
  npcom.NPar = npar;
  for (int p = 1; p <= npar; ++p) keys.Key(p) = 1;
  normeqreset(npar);
  normeq.NThreads = nthreads;
  // 256 derivative vectors made beforehand and used in turn, so that only the matrix is timed.
  std::vector<float> pool(256 * static_cast<size_t>(npar));
  unsigned s = 2026;
  for (float& v : pool) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>(s >> 9) * 1.0e-7f - 0.4f;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  for (int k = 0; k < nobs; ++k) {
    const float* v = pool.data() + static_cast<size_t>(k % 256) * npar;
    for (int p = 1; p <= npar; ++p) derivs.DA[p] = v[p - 1];
    refl.wt = 1.f;
    refl.dy = 0.1f;
    sumarefine();
  }
  normeqflush();
  const auto t1 = std::chrono::steady_clock::now();
  cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  a = normeq.A;
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  const int nobs = 20000, npar = 2000;
  std::vector<double> a1, a2;
  double c1 = 0., c2 = 0.;
  const double t1 = run(1, nobs, npar, a1, c1);
  std::printf("normal matrix %d x %d: 1 thread  %.2f s (cpu %.2f s)\n", nobs, npar, t1, c1);
  const double t2 = run(2, nobs, npar, a2, c2);
  std::printf("normal matrix %d x %d: 2 threads %.2f s (cpu %.2f s), %.2f x faster\n", nobs, npar,
              t2, c2, t1 / t2);
  std::printf("matrices %s\n", a1 == a2 ? "identical" : "DIFFER");
  return a1 == a2 ? 0 : 1;
}
