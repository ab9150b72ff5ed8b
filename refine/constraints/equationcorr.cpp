/*
 * Keeps the correlations between refined parameters that occur together in a constraint equation,
 * and looks them up by global parameter number. equationcorrkeep rebuilds the sorted list kept
 * from the inverse matrix, equationcorr searches it, and equationcorrclear empties it.
 */
#include "refine/constraints/equationcorr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "refine/commands/equation.h"

namespace vorn {

namespace {

struct Pair {
  int g1 = 0, g2 = 0;  // g1 < g2
  double r = 0.;
  bool operator<(const Pair& o) const { return std::tie(g1, g2) < std::tie(o.g1, o.g2); }
};

std::vector<Pair> kept;

double element(const double* a, int i, int j) {
  // Only one triangle is stored, so (2, 3) is read as (3, 2), at index 3 * 2 / 2 + 2 - 1 = 4.
  if (j > i) std::swap(i, j);
  return a[static_cast<long long>(i) * (i - 1) / 2 + j - 1];
}

}  // namespace

void equationcorrclear() { kept.clear(); }

void equationcorrkeep(const double* a, int n, const std::vector<int>& places) {
  kept.clear();
  std::map<int, int> reduced;
  for (int k = 1; k <= n && k <= static_cast<int>(places.size()); ++k) reduced[places[static_cast<size_t>(k) - 1]] = k;
  const Equation& e = equation;
  for (int i = 1; i <= e.NEq; ++i) {
    if (e.EqDep(i) < 0 || e.EqNInd(i) < 2) continue;
    std::vector<int> terms;
    for (int j = 1; j <= e.EqNInd(i); ++j) {
      const auto at = reduced.find(e.EqInd(j, i));
      if (at != reduced.end() && std::find(terms.begin(), terms.end(), at->first) == terms.end())
        terms.push_back(at->first);
    }
    for (size_t p = 0; p < terms.size(); ++p)
      for (size_t q = p + 1; q < terms.size(); ++q) {
        const int k1 = reduced[terms[p]], k2 = reduced[terms[q]];
        const double d = element(a, k1, k1) * element(a, k2, k2);
        // Written as a negation so that a NaN is skipped along with zero and negative products.
        if (!(d > 0.)) continue;
        kept.push_back({std::min(terms[p], terms[q]), std::max(terms[p], terms[q]), element(a, k1, k2) / std::sqrt(d)});
      }
  }
  // Both unique and the binary search in equationcorr need this order. A pair shared by several
  // equations has the same value each time, so one entry is enough.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const Pair& x, const Pair& y) { return x.g1 == y.g1 && x.g2 == y.g2; }),
             kept.end());
}

bool equationcorr(int g1, int g2, double& r) {
  if (g1 == g2) {
    r = 1.;
    return true;
  }
  const Pair key{std::min(g1, g2), std::max(g1, g2), 0.};
  const auto at = std::lower_bound(kept.begin(), kept.end(), key);
  if (at == kept.end() || at->g1 != key.g1 || at->g2 != key.g2) return false;
  r = at->r;
  return true;
}

}  // namespace vorn
