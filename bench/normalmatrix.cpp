// Normal matrix of 20 000 observations of 2 000 parameters through sumarefine, by wall clock,
// on one thread and on four (all started together), beside the library's dsyrk on the same
// vectors in the same run; five runs each, best and median. The matrices of one and four
// threads must be identical.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "crystal/model/keys.h"
#include "refine/pass/blas.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

constexpr int NObs = 20000, NPar = 2000, NPool = 256;

std::vector<float> makepool() {
  std::vector<float> pool(static_cast<size_t>(NPool) * NPar);
  unsigned s = 2026;
  for (float& v : pool) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>(s >> 9) * 1.0e-7f - 0.4f;
  }
  return pool;
}

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double run(int nthreads, const std::vector<float>& pool, std::vector<double>& a) {
  resetkeys();
  resetnpcom();
  npcom.KiEndMain = NPar;
  npcom.NPar = NPar;
  for (int p = 1; p <= NPar; ++p) keys.Key(p) = 1;
  normeqreset(NPar);
  normeq.NThreads = nthreads;
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < NObs; ++k) {
    const float* v = pool.data() + static_cast<size_t>(k % NPool) * NPar;
    for (int p = 1; p <= NPar; ++p) derivs.DA[p] = v[p - 1];
    refl.wt = 1.f;
    refl.dy = 0.1f;
    sumarefine();
  }
  normeqflush();
  const double t = seconds(t0);
  a = normeq.A;
  return t;
}

// dsyrk alone on one thread: the pool as doubles, added NObs / NPool times.
double reference(const std::vector<float>& pool) {
  std::vector<double> x(pool.begin(), pool.end()), c(static_cast<size_t>(NPar) * NPar, 0.);
  const int n = NPar, k = NPool;
  const double one = 1.;
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < NObs / NPool; ++r) dsyrk_("U", "N", &n, &k, &one, x.data(), &n, &one, c.data(), &n);
  const int rest = NObs % NPool;
  if (rest > 0) dsyrk_("U", "N", &n, &rest, &one, x.data(), &n, &one, c.data(), &n);
  return seconds(t0);
}

void report(const char* what, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-34s best %.3f s  median %.3f s\n", what, t.front(), t[t.size() / 2]);
}

}  // namespace

int main() {
  const std::vector<float> pool = makepool();
  std::vector<double> t1, t4, tr, ratio, speedup;
  bool same = true;
  for (int r = 0; r < 5; ++r) {
    std::vector<double> a1, a4;
    // One thread between the two runs it is compared with, so that each ratio is of runs
    // next to each other in time.
    t4.push_back(run(4, pool, a4));
    t1.push_back(run(1, pool, a1));
    tr.push_back(reference(pool));
    same = same && a1 == a4;
    ratio.push_back(t1.back() / tr.back());
    speedup.push_back(t1.back() / t4.back());
  }
  std::printf("normal matrix %d x %d, wall clock, 5 runs\n", NObs, NPar);
  report("sumarefine, 1 thread", t1);
  report("sumarefine, 4 threads", t4);
  report("dsyrk, 1 thread", tr);
  std::sort(ratio.begin(), ratio.end());
  std::sort(speedup.begin(), speedup.end());
  std::printf("1 thread / dsyrk: best %.2f x  median %.2f x\n", ratio.front(), ratio[2]);
  std::printf("4 threads vs 1:   best %.2f x  median %.2f x\n", speedup.back(), speedup[2]);
  std::printf("matrices of 1 and 4 threads %s\n", same ? "identical" : "DIFFER");
  return same ? 0 : 1;
}
