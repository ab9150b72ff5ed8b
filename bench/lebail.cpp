// The cached passes of the Le Bail decomposition: about 6e6 (peak, point) pairs per pass
// (7500 Gaussian peaks of 0.5 degrees full width, each over its 8-width range, on 12000
// points), timed as profile plus partition passes from the cache, and the first pass that
// computes the profile functions and fills the cache.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "crystal/metrics/setmet.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/konst.h"
#include "powder/pwdlebail.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"

using namespace vorn;

int main() {
  for (int i = 1; i <= 3; ++i) metrics.CellDir(i, 1, 1) = 25.f;
  for (int i = 4; i <= 6; ++i) metrics.CellDir(i, 1, 1) = 90.f;
  setmet(0);
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  pwdc.ProfFun = 1;
  pwdc.GaussPar(3, 1) = 451.f;  // full width 0.5 degrees
  pwdp.NPnts = 12000;
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    const float t = 5.f + 0.01f * float(i - 1);
    pwdp.DegPwd(i) = t;
    pwdp.YbPwd(i) = 50.f;
    pwdp.YoPwd(i) = 100.f + 80.f * std::sin(0.7f * t) * std::sin(0.7f * t);
    pwdp.YsPwd(i) = 0.f;
  }
  lbfit.NLB = 7500;
  for (int k = 1; k <= lbfit.NLB; ++k) {
    lbfit.ThLB(k) = (8.f + 0.0152f * float(k)) * kToRadF;
    lbfit.IhLB(1, k) = 1;
    lbfit.MultLB(k) = 1.f;
    lbfit.PhLB(k) = 1;
    lbfit.ILB(k) = 10.f;
  }
  pwdlebailstart();
  auto now = [] { return std::chrono::steady_clock::now(); };
  const auto t0 = now();
  pwdsetpoints();
  const double first = std::chrono::duration<double>(now() - t0).count();
  lbfit.CacheLB = 1;
  const long pairs = pwdlebailcached();
  const int steps = 20;
  const auto t1 = now();
  for (int s = 0; s < steps; ++s) {
    pwdsetiobs();
    pwdsetpoints();
  }
  const double cached = std::chrono::duration<double>(now() - t1).count();
  std::printf("pairs per pass        %ld\n", pairs);
  std::printf("first pass (filling)  %.3f s, %.3g pairs/s\n", first, pairs / first);
  std::printf("cached passes         %d x 2 in %.3f s, %.3g pairs/s\n", steps, cached,
              2.0 * steps * pairs / cached);
  std::printf("Rp after the passes   %.5f\n", lbfit.RpLB);
  return 0;
}
