// Rietveld intensity extraction of one reflection and its records in the reflection list
// .l99 and, in the closing pass, in .m90 and .m80.
#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/const.h"
#include "files/commands/keywordtables.h"
#include "platform/files/fileunits.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/powder/reflooppwd.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

void pwdwritereflst(int& listunit, const int* ih, double& sve, float& fsq, double& sve2, float& npts,
                    double& sv, double& svf2, float& ac, float& bc, float& a0q, float& b0q, float& mp1,
                    float& mp2, float& mp3, float& mp4, float& mp5, float& mp6, int& nlisted, int& phase,
                    float& sinthl, float& extfactor) {
  const bool closing = klicer.WithDeriv == 0;
  if (listunit <= 0 && !closing) return;
  const int nd = pwdmaxdim();
  const float fc = std::sqrt(std::max(fsq, 0.f));
  float fo2 = 0.f, var = 0.f, sig1 = 1.f;
  // The sums carry the weights v of extraction(): fo2 is the weighted mean intensity and var the
  // weighted spread, mean of squares minus square of the mean. One point alone has no spread and
  // counts as no data.
  if (sv > 0. && npts > 1.f) {
    fo2 = static_cast<float>(sve / sv);
    var = static_cast<float>(sve2 / sv - static_cast<double>(fo2) * fo2);
    sig1 = static_cast<float>(std::sqrt(std::max(svf2, 0.)) / sv);
  }
  // The caller's sum is overwritten by the sigma here, so a second call on the same sums would
  // give another result.
  svf2 = sig1;
  float sig = var > 0.f ? std::sqrt(var) : fo2 + 1.f;
  // 1 takes the sigma from the weights, 3 the larger of the two, 4 the smaller; other values keep
  // the spread.
  switch (cmdref.IntValue(RefSigMeth)) {
    case 1: sig = sig1; break;
    case 3: sig = std::max(sig1, sig); break;
    case 4: sig = std::min(sig1, sig); break;
    default: break;
  }
  int ind6[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < nd; ++i) ind6[i] = ih[i];
  if (closing) {
    sig = std::max(sig, 0.1f);
    if (unitopened(90)) unitwrite(90, "(6i4,2f9.1,3i2,f9.6)", {recarr(ind6, 6), fo2, sig, 1, 0, phase});
  }
  float fo = 0.f, sigf = 1.f;
  if (fo2 <= 0.01f) {
    // With fo 0 and sigf equal to fc, z below comes out as -1; the 1 avoids a division by zero.
    sigf = fc <= 1.0e-4f ? 1.f : fc;
  } else {
    fo = std::sqrt(fo2);
    // sigma(F) is sigma(F^2)/(2F): fo2 100 and sig 4 give 4/20 = 0.2. A RefUnstab of 0.01 then
    // adds 0.1 in quadrature, giving 0.224.
    sigf = std::max(1.0e-4f, 0.5f * sig / fo);
    const float u = fo * cmdref.RealValue(RefUnstab);
    sigf = std::sqrt(u * u + sigf * sigf);
  }
  if (closing && unitopened(80)) {
    const float fcm = listunit > 0 ? std::sqrt(a0q * a0q + b0q * b0q) : fc;
    // Keeps the ratio fo/fc on the scale of fcm: fo 10, fc 8 and fcm 4 give 5.
    const float fom = fc != 0.f ? fcm * fo / fc : fo;
    const float v[13] = {fom, fom, fcm, a0q, b0q, mp1, mp2, mp3, mp4, mp5, mp6, sigf, sigf};
    unitwrite(80, formc.FormatM80, {recarr(ind6, nd), phase, recarr(v, 13)});
  }
  refl.fo = fo;
  refl.fc = fc;
  refl.dyr = fo - fc;
  if (listunit <= 0) return;
  ++nlisted;
  const float z = std::clamp(refl.dyr / sigf, -9999.f, 9999.f);
  // refcalcrvalpwd reads the star back as unobserved and leaves the reflection out of the observed
  // sums.
  const std::string flag1 = fo < 2.f * cmdref.RealValue(RefSigLevel) * sigf ? "*" : " ";
  const std::string flag2 = std::fabs(z) > cmdref.RealValue(RefBadRef) ? "#" : " ";
  unitwrite(listunit, form.FormatB,
            {recarr(ind6, nd), fo, fc, ac, bc, refl.dyr, sigf, z, nlisted, flag1, flag2, sinthl, extfactor, phase});
}

}  // namespace vorn
