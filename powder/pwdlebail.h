// Le Bail decomposition: intensities of all reflections extracted from the powder profile
// without a structure model, by repeated partition of the observed counts among the
// overlapping peaks.
#pragma once

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxLeBail = 30000;          // peaks (one radiation line of one reflection)
constexpr long LeBailCacheSize = 7170273;  // cached profile values, one per (peak, point)

// Shared block `lbfit`: the peak list of the decomposition. With two radiation lines a
// reflection takes an odd peak (first line) and the following even one (second line).
struct Lbfit {
  Arr1<float, MaxLeBail> ThLB;    // 2theta (radians); 200 when the line cannot occur
  Arr1<float, MaxLeBail> ShLB;    // peak shift (radians) from the profile function
  Arr1<float, MaxLeBail> ILB;     // current intensity
  Arr2<int, 6, MaxLeBail> IhLB;   // indices h, k, l and up to three satellite indices
  Arr1<float, MaxLeBail> MultLB;  // multiplicity
  Arr1<int, MaxLeBail> PhLB;      // phase
  int NLB = 0;
  float RpLB = 0.f;  // profile R factor of the last profile pass
  int CacheLB = 0;   // 1: the profile values come from the cache
  int NLastLB = 0;   // last peak with a positive partition weight
};
extern Lbfit lbfit;
void resetlbfit();

// icall 0 menu command (reads .m92, writes .prf and .m91), 1 as 0 and also .rfl for the
// structure solution, 2 the refinement's preparation (generation; decomposition only without
// atoms; .l91 left open on unit 91), 3 a refinement cycle (the open .l91 again, decomposition
// only without atoms). ErrFlag 1 when it fails.
void pwdlebail(int icall);

// Profile pass: YcPwd from YbPwd and the intensities, one scale fitted to the observed
// profile (also applied to ILB), RpLB.
void pwdsetpoints();
// Partition pass: new ILB from the observed profile shared out in proportion to the
// calculated one; the second line of a doublet keeps the ratio of the radiation.
void pwdsetiobs();

// Starts a decomposition of the NLB peaks of lbfit: the work arrays sized, the cache emptied.
void pwdlebailstart();
// Intensity factor pref * multiplicity / Lp of peak k, from its last computed profile set-up.
float pwdlebailfactor(int k);
// Profile values held in the cache: the (peak, point) pairs of a cached pass.
long pwdlebailcached();
// Test hook: the number of cached values (LeBailCacheSize normally; 0 switches the cache off).
void pwdlebailcachelimit(long n);

}  // namespace vorn
