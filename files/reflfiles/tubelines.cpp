/*
 * Matches a wavelength to a tube and fills the radiation data from it: 0.7107 lies within 0.0001
 * of 0.71073 and takes that doublet, while 1.0 gives a single line with ratio 0.
 */
#include "files/reflfiles/tubelines.h"

#include <cmath>

#include "crystal/model/atomy.h"

namespace vorn {

int tubeof(float lambda) {
  for (int k = 1; k <= NTubes; k++)
    if (std::fabs(lambda - TubeLamAve[k - 1]) < 0.0001f) return k;
  return 0;
}

void setlambda(float lambda) {
  const int k = tubeof(lambda);
  atomy.LamAve = atomy.Lambda(1) = lambda;
  atomy.LamType = atomy.TubeIndex(1) = k;
  atomy.KAlpha1 = atomy.KAlpha1Rad(1) = k > 0 ? TubeKAlpha1[k - 1] : lambda;
  atomy.KAlpha2 = atomy.KAlpha2Rad(1) = k > 0 ? TubeKAlpha2[k - 1] : lambda;
  atomy.KAlphaRatio = atomy.KAlphaR(1) = k > 0 ? TubeKAlphaRatio[k - 1] : 0.f;
  atomy.NAlpha(1) = k > 0 ? 2 : 1;
}

}  // namespace vorn
