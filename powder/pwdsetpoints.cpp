// The two profile passes of the Le Bail decomposition, one body: per peak only the observed
// points inside its range, the profile values cached in pass order on the first pass.
#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/konst.h"
#include "powder/pwdabsorption.h"
#include "powder/pwdlebail.h"
#include "refine/powder/prfl.h"
#include "refine/powder/pwdcorrections.h"
#include "refine/powder/pwdr.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

Lbfit lbfit;
void resetlbfit() { lbfit = Lbfit{}; }

namespace {

// Per peak (index k - 1): range, intensity factor, partition sums, and where its profile
// values stand in the cache (start -1: not cached; first..last the points it visits).
struct Work {
  std::vector<float> lo, hi, factor;
  // num is the old intensity times the weighted sum of point ratios, den the sum of the weights;
  // both are 0 for a peak that takes no share.
  std::vector<double> num, den;
  std::vector<long> start;
  std::vector<int> first, last;
  std::vector<char> core;
  std::vector<float> cache;
  // Counted in values, not bytes; pwdlebailstart keeps it.
  long limit = LeBailCacheSize;
  bool full = false;
};
Work work;

// Partition divides by yc - yb, so it relies on the YcPwd left by an earlier Profile pass.
enum class Pass { Profile, Partition };

// The observed points of peak k: sets its range and factor, then calls visit(i, p) for every
// point with a positive count that the peak reaches. False when no point fell inside the
// core before one beyond it (the peak then takes no share).
template <class Visit>
bool computepeak(int k, float cutoff, bool store, Visit visit) {
  const std::size_t q = static_cast<std::size_t>(k - 1);
  const float th2 = lbfit.ThLB(k);
  // An empty range and no cache entry come first, so the early return below leaves the peak
  // without points.
  work.start[q] = -1;
  work.first[q] = 1;
  work.last[q] = 0;
  // Angles here are in radians, so 200 cannot be a real position: it marks a peak to be left out.
  if (th2 >= 200.f) {
    work.lo[q] = work.hi[q] = 200.f;
    work.factor[q] = 0.f;
    work.core[q] = 0;
    return false;
  }
  // Switched only when the phase changes from one peak to the next; pass puts the caller's phase
  // back after its loop.
  if (lbfit.PhLB(k) != metrics.KPhase) switchphase(lbfit.PhLB(k));
  const int* ih = &lbfit.IhLB(1, k);
  float h[3];
  float sinthl = 0.f;
  fromindsinthl(ih, h, sinthl, refl.sinthlq, 1, 0);
  refl.sinthl = sinthl;
  const float theta = 0.5f * th2;
  setproffun(h, ih + 3, theta);
  lbfit.ShLB(k) = pwdr.Shift;
  const float lo = pwdr.RangeLow, hi = pwdr.RangeHigh;
  float pref = 1.f;
  setpref(ih, pref);
  const float f = pref * lbfit.MultLB(k) / lpcorrection(theta);
  work.lo[q] = lo;
  work.hi[q] = hi;
  work.factor[q] = f;
  // The core is the middle 1/cutoff of the range: lo = 0.40, hi = 0.60 and cutoff = 10 give mid =
  // 0.50, half = 0.01 and a core of 0.49..0.51.
  const float mid = 0.5f * (lo + hi), half = (hi - lo) / (2.f * cutoff);
  const float corelo = mid - half, corehi = mid + half;

  const int n = pwdp.NPnts;
  const float* deg = pwdp.DegPwd.data();
  const float* yo = pwdp.YoPwd.data();
  // The points ascend in 2theta: the first one at or above the range.
  const float* from = std::partition_point(deg, deg + n, [lo](float d) { return d * kToRadF < lo; });
  int i = static_cast<int>(from - deg);
  const long start = static_cast<long>(work.cache.size());
  bool storing = store && !work.full;
  bool inside = false, share = true;
  work.first[q] = i + 1;
  for (; i < n; ++i) {
    // The cached loops in pass repeat this test, so that their pointer into the cache advances for
    // exactly the points stored here. Change both together.
    if (yo[i] <= 0.f) continue;
    const float t = deg[i] * kToRadF;
    if (t > hi) break;
    if (!inside) {
      // The points ascend, so once one lies beyond the core with none inside it, no later one can
      // fall there. Points visited before this one keep what visit did with them.
      if (t > corehi) {
        share = false;
        break;
      }
      if (t >= corelo) inside = true;
    }
    const float p = f * prfl(t - th2) / pwdabsorption(t);
    if (storing) {
      // A peak that meets the limit halfway leaves its values in the cache, but its start stays -1
      // and it is computed anew on each pass. The full mark keeps later peaks from storing.
      if (static_cast<long>(work.cache.size()) < work.limit) {
        work.cache.push_back(p);
      } else {
        work.full = true;
        storing = false;
      }
    }
    work.last[q] = i + 1;
    visit(i, p);
  }
  work.core[q] = share && inside ? 1 : 0;
  // Set only after the whole peak was stored; a start given earlier could point to an incomplete
  // run of values.
  if (storing) work.start[q] = start;
  return share && inside;
}

void pass(Pass kind) {
  const int n = pwdp.NPnts;
  float* yc = pwdp.YcPwd.data();
  const float* yb = pwdp.YbPwd.data();
  const float* yo = pwdp.YoPwd.data();
  const float* ys = pwdp.YsPwd.data();
  const bool profile = kind == Pass::Profile;
  const bool squared = pwdc.WtLeBail == 1;
  const float cutoff = pwdc.Cutoff;
  const int phase = metrics.KPhase;
  const bool cached = lbfit.CacheLB == 1;
  // Without a valid cache the values are gathered from the beginning, or the starts would point
  // behind leftovers of the previous pass.
  if (!cached) {
    work.cache.clear();
    work.full = false;
  }
  std::vector<float> ratio;
  if (profile) {
    std::copy(yb, yb + n, yc);
  } else {
    // The share of a point, do/dc, is the same for every peak that reaches it.
    ratio.assign(static_cast<std::size_t>(n), 0.f);
    // yo = 150, yb = 50 and yc = 130 give 100 / 80 = 1.25. A point at or below the background,
    // observed or calculated, keeps 0, which also avoids a division by zero.
    for (int i = 0; i < n; ++i) {
      const float dc = yc[i] - yb[i], dobs = yo[i] - yb[i];
      if (dc >= 1e-15f && dobs >= 1e-15f) ratio[static_cast<std::size_t>(i)] = dobs / dc;
    }
  }
  const float* r = ratio.data();
  for (int k = 1; k <= lbfit.NLB; ++k) {
    const std::size_t q = static_cast<std::size_t>(k - 1);
    const float I = lbfit.ILB(k);
    double sn = 0., sd = 0.;
    bool inside = false;
    if (cached && work.start[q] >= 0) {
      const float* p = work.cache.data() + work.start[q];
      const int a = work.first[q] - 1, b = work.last[q];
      if (profile) {
        for (int i = a; i < b; ++i)
          if (yo[i] > 0.f) yc[i] += I * *p++;
      } else if (squared) {
        // Same sums as in the direct branch below, with the squared profile value as the weight.
        for (int i = a; i < b; ++i)
          if (yo[i] > 0.f) {
            const double w = double(*p) * *p;
            ++p;
            sn += w * r[i];
            sd += w;
          }
      } else {
        for (int i = a; i < b; ++i)
          if (yo[i] > 0.f) {
            const double w = *p++;
            sn += w * r[i];
            sd += w;
          }
      }
      inside = work.core[q] != 0;
    } else if (profile) {
      inside = computepeak(k, cutoff, !cached, [&](int i, float p) { yc[i] += I * p; });
    } else {
      inside = computepeak(k, cutoff, !cached, [&](int i, float p) {
        const double w = squared ? double(p) * p : double(p);
        sn += w * r[i];
        sd += w;
      });
    }
    if (!profile) {
      work.num[q] = inside ? I * sn : 0.;
      work.den[q] = inside ? sd : 0.;
    }
  }
  if (metrics.KPhase != phase) switchphase(phase);

  if (profile) {
    double swcd = 0., swcc = 0.;
    for (int i = 0; i < n; ++i) {
      if (yo[i] <= 0.f) continue;
      // Without a usable sigma the counting error, the square root of the count, stands in; yo is
      // positive here.
      const double sig = ys[i] > 0.f ? ys[i] : std::sqrt(double(yo[i]));
      const double w = 1. / (sig * sig);
      const double dc = std::max(double(yc[i]) - yb[i], 0.), dobs = std::max(double(yo[i]) - yb[i], 0.);
      swcd += w * dc * dobs;
      swcc += w * dc * dc;
    }
    // The least-squares factor that brings the calculated profile above background onto the
    // observed one; it stays 1 when nothing was calculated.
    const float s = swcc > 0. ? static_cast<float>(swcd / swcc) : 1.f;
    double diff = 0., sum = 0.;
    for (int i = 0; i < n; ++i) {
      yc[i] = yb[i] + s * (yc[i] - yb[i]);
      if (yo[i] <= 0.f) continue;
      diff += std::fabs(double(yc[i]) - yo[i]);
      sum += yo[i];
    }
    lbfit.RpLB = sum > 0. ? static_cast<float>(diff / sum) : 0.f;
    // The intensities take the factor already applied to yc, so the partition pass finds both on
    // one scale.
    for (int k = 1; k <= lbfit.NLB; ++k) lbfit.ILB(k) *= s;
  } else {
    lbfit.NLastLB = 0;
    for (int k = 1; k <= lbfit.NLB; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      lbfit.ILB(k) = work.den[q] > 0. ? static_cast<float>(work.num[q] / work.den[q]) : 0.f;
      if (work.den[q] > 0.) lbfit.NLastLB = k;
    }
    if (atomy.NAlpha(1) > 1) {
      const float ratio2 = atomy.KAlphaR(1);
      // Neighbouring peaks form pairs whose second member is held at ratio2 times the first, with
      // their sum kept: 90 and 60 at ratio 0.5 become 100 and 50.
      for (int k = 1; k < lbfit.NLB; k += 2) {
        lbfit.ILB(k) = (lbfit.ILB(k) + lbfit.ILB(k + 1)) / (1.f + ratio2);
        lbfit.ILB(k + 1) = ratio2 * lbfit.ILB(k);
      }
    }
  }
}

}  // namespace

void pwdsetpoints() { pass(Pass::Profile); }
void pwdsetiobs() { pass(Pass::Partition); }

void pwdlebailstart() {
  const std::size_t n = static_cast<std::size_t>(lbfit.NLB);
  work.lo.assign(n, 0.f);
  work.hi.assign(n, 0.f);
  work.factor.assign(n, 0.f);
  work.num.assign(n, 0.);
  work.den.assign(n, 0.);
  work.start.assign(n, -1);
  work.first.assign(n, 1);
  work.last.assign(n, 0);
  work.core.assign(n, 0);
  work.cache.clear();
  // At most 2^20 values are reserved ahead; a larger cache grows as it fills.
  work.cache.reserve(static_cast<std::size_t>(std::min<long>(work.limit, 1L << 20)));
  work.full = false;
  // The starts were just cleared, so the next pass has to compute and store the profiles again.
  lbfit.CacheLB = 0;
}

float pwdlebailfactor(int k) { return work.factor[static_cast<std::size_t>(k - 1)]; }

long pwdlebailcached() { return static_cast<long>(work.cache.size()); }

void pwdlebailcachelimit(long n) { work.limit = n < 0 ? 0 : n; }

}  // namespace vorn
