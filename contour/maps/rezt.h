// Maps of a modulated structure transformed from x4, x5, x6 to the internal phases t, u, v;
// the drawing lengths of the x4..x6 axes.
#pragma once

namespace vorn {

// The dialog "Define intervals for t maps" and, on Ok, rezt; Esc sets ErrFlag.
void trx4t();
// The map on unit 81 as a function of t (tmin, tmax, tstep: one value per modulation vector)
// into the scratch map .l82, which then becomes the map on unit 81. ErrFlag on failure, when
// .l82 is deleted and the source stays on unit 81.
void rezt(const float* tmin, const float* tmax, const float* tstep);
// The axis-length dialog: ich 0 Ok (lengths stored, settr called), else Esc.
void deflength(int& ich);

// Sections read from the source by the last rezt and the groups of points they served.
struct ReztCount {
  long long Reads = 0;
  long long Groups = 0;
};
extern ReztCount reztcount;

}  // namespace vorn
