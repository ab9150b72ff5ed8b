/*
 * Sorts the two value lists independently and cuts each into eighths; StrongReflections collects
 * them through add, and its limits passes them on to be written into meze.
 */
#include "exchange/importlimits.h"

#include "crystal/scattering/reflindices.h"
#include "files/m50/meze.h"
#include "platform/maths/heapsort.h"

namespace vorn {

void importlimits(std::vector<float> s, std::vector<float> f, float* slimits, float* flimits) {
  const int n = static_cast<int>(s.size());
  for (int i = 0; i < 8; ++i) slimits[i] = flimits[i] = 0.f;
  if (n < 1 || static_cast<int>(f.size()) != n) return;
  heap(n, s.data());
  heap(n, f.data());
  slimits[7] = s[n - 1] + 0.000001f;
  flimits[7] = f[n - 1] + 0.1f;
  // Positions count from 1 and are clamped to 1..n. With n = 4 the running sum grows by 0.5, so i
  // = 1 gives p = 0 and both terms of the mean read the smallest value.
  auto at = [n](const std::vector<float>& v, int p) { return v[(p < 1 ? 1 : p > n ? n : p) - 1]; };
  float sum = 0.f;
  for (int i = 1; i <= 7; ++i) {
    sum += 0.125f * static_cast<float>(n);
    const int p = static_cast<int>(sum);
    slimits[i - 1] = 0.5f * (at(s, p) + at(s, p + 1));
    flimits[i - 1] = 0.5f * (at(f, p) + at(f, p + 1));
  }
}

void StrongReflections::add(const int* ih, float ri, float rs) {
  if (ri <= 3.f * rs) return;
  float h[3];
  float sinthl = 0.f, sinthlq = 0.f;
  fromindsinthl(ih, h, sinthl, sinthlq, 1, 0);
  s.push_back(sinthl);
  f.push_back(ri);
}

void StrongReflections::limits() const { importlimits(s, f, meze.SLimits.data(), meze.FLimits.data()); }

}  // namespace vorn
