// Solution of the normal equations of 1 000, 2 000 and 3 000 parameters: the normalised
// inversion in place, the correlation pass and the shifts, timed; the residual of A x = b
// checks the result.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "crystal/keys.h"
#include "files/keywordtables.h"
#include "platform/fileunits.h"
#include "platform/units.h"
#include "refine/inver.h"
#include "refine/normalmatrix.h"
#include "refine/refine.h"

using namespace vorn;

int main() {
  unitopen(61, "/dev/null", UnitForm::Formatted, "unknown");
  units.ListingUnit = 61;
  for (int n : {1000, 2000, 3000}) {
    resetkeys();
    resetnpcom();
    resetinverc();
    npcom.KiEndMain = n;
    npcom.NPar = n;
    for (int p = 1; p <= n; ++p) keys.Key(p) = 1;
    normeqreset(n);
    unsigned s = 2026;
    auto next = [&] {
      s = s * 1664525u + 1013904223u;
      return static_cast<double>(s >> 9) * 1.0e-7 - 0.8;
    };
    // Diagonally dominant, so positive definite, with correlations up to about 0.3.
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j < i; ++j) normeq.A[static_cast<size_t>(i) * (i - 1) / 2 + j] = next() * 0.5;
      normeq.A[static_cast<size_t>(i) * (i + 1) / 2] = n * (1.0 + 0.1 * next());
      normeq.b[i] = next();
    }
    const std::vector<double> a0 = normeq.A, b0 = normeq.b;
    inverc.Factor = 1.;
    cmdref.RealValue(48) = 0.99f;  // "corr": no pair listed
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = inversolution(61, false);
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double res = 0.;
    for (int i = 1; i <= n; ++i) {
      double r = -b0[i];
      for (int j = 1; j <= n; ++j) {
        const int hi = i > j ? i : j, lo = i > j ? j : i;
        r += a0[static_cast<size_t>(hi) * (hi - 1) / 2 + lo] * inverc.D[j];
      }
      res = std::fmax(res, std::fabs(r));
    }
    std::printf("n = %d: %s in %.2f s, max |A x - b| = %.2e\n", n, ok ? "solved" : "FAILED", sec, res);
  }
  return 0;
}
