// Solution of the normal equations of 1 000, 2 000 and 3 000 parameters: the normalised
// inversion in place, the correlation pass and the shifts, by wall clock on one thread, beside
// the library's dpotrf + dpotri of the same matrix in full storage in the same run (five runs
// at 3 000, best and median); the residual of A x = b checks the result.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "crystal/model/keys.h"
#include "files/commands/keywordtables.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "refine/pass/blas.h"
#include "refine/solve/inver.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"

using namespace vorn;

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Diagonally dominant, so positive definite, with correlations up to about 0.3.
void makematrix(int n, std::vector<double>& a, std::vector<double>& b) {
  a.assign(static_cast<size_t>(n) * (n + 1) / 2 + 1, 0.);
  b.assign(static_cast<size_t>(n) + 1, 0.);
  unsigned s = 2026;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 9) * 1.0e-7 - 0.8;
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) a[static_cast<size_t>(i) * (i - 1) / 2 + j] = next() * 0.5;
    a[static_cast<size_t>(i) * (i + 1) / 2] = n * (1.0 + 0.1 * next());
    b[i] = next();
  }
}

double ours(int n, const std::vector<double>& a0, const std::vector<double>& b0, double& res) {
  resetkeys();
  resetnpcom();
  resetinverc();
  npcom.KiEndMain = n;
  npcom.NPar = n;
  for (int p = 1; p <= n; ++p) keys.Key(p) = 1;
  normeqreset(n);
  normeq.NThreads = 1;
  normeq.A = a0;
  normeq.b = b0;
  inverc.Factor = 1.;
  cmdref.RealValue(48) = 0.99f;  // "corr": no pair listed
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = inversolution(61, false);
  const double sec = seconds(t0);
  res = ok ? 0. : HUGE_VAL;
  for (int i = 1; ok && i <= n; ++i) {
    double r = -b0[i];
    for (int j = 1; j <= n; ++j) {
      const int hi = i > j ? i : j, lo = i > j ? j : i;
      r += a0[static_cast<size_t>(hi) * (hi - 1) / 2 + lo] * inverc.D[j];
    }
    res = std::fmax(res, std::fabs(r));
  }
  return sec;
}

double lapack(int n, const std::vector<double>& a0) {
  std::vector<double> full(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      full[static_cast<size_t>(i) * n + j] = a0[static_cast<size_t>(i) * (i + 1) / 2 + j + 1];
  int info = 0;
  const auto t0 = std::chrono::steady_clock::now();
  dpotrf_("U", &n, full.data(), &n, &info);
  dpotri_("U", &n, full.data(), &n, &info);
  return seconds(t0);
}

}  // namespace

int main() {
  unitopen(61, "/dev/null", UnitForm::Formatted, "unknown");
  units.ListingUnit = 61;
  for (int n : {1000, 2000, 3000}) {
    std::vector<double> a0, b0;
    makematrix(n, a0, b0);
    const int runs = n == 3000 ? 5 : 1;
    std::vector<double> to, tl, ratio;
    double res = 0.;
    for (int r = 0; r < runs; ++r) {
      to.push_back(ours(n, a0, b0, res));
      tl.push_back(lapack(n, a0));
      ratio.push_back(to.back() / tl.back());
    }
    std::sort(to.begin(), to.end());
    std::sort(tl.begin(), tl.end());
    std::sort(ratio.begin(), ratio.end());
    std::printf("n = %d: inver best %.3f s median %.3f s; dpotrf+dpotri best %.3f s median %.3f s; "
                "ratio best %.2f median %.2f; max |A x - b| = %.2e\n",
                n, to.front(), to[to.size() / 2], tl.front(), tl[tl.size() / 2], ratio.front(),
                ratio[ratio.size() / 2], res);
  }
  return 0;
}
