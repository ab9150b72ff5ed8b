#include "crystal/atoms/specat.h"

#include <cmath>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/symms.h"
#include "crystal/symmetry/variants.h"

namespace vorn {

namespace {

// Site-symmetry coincidence modulo 1, without a metric.
constexpr float sitetol = 0.00001f;

bool nearinteger(float v) { return std::fabs(v - std::round(v)) <= sitetol; }

}  // namespace

void specat() {
  std::vector<float> images;  // the image of every variant, NDim components in 6 slots
  metrics.KPhaseSave = metrics.KPhase;
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    const int isw = cm4.AtPart(a);
    restorephase(cm4.AtPhase(a));
    const int kp = metrics.KPhase;
    const int nvar = variantcount();
    symms.NSiteOp(a) = 1;
    for (int m = 1; m <= nvar; ++m) symms.SiteOpList(m, a) = m;

    // The centre of a crenel or sawtooth takes part: an operator that fixes the site but
    // moves the centre along t gives a distinct image.
    float p[6] = {cm4.AtX(1, a), cm4.AtX(2, a), cm4.AtX(3, a), 0.f, 0.f, 0.f};
    int ncomp = 3;
    const int ndimi = modul.NDimI;
    if (ndimi > 0 && cm4.ModFun(a, 1) >= 1) {
      const int first = cm4.NWave(a, 1) - ndimi;
      for (int k = 1; k <= ndimi; ++k) p[2 + k] = first + k >= 1 ? cm4.OccSin(first + k, a) : 0.f;
      ncomp = modul.NDim;
    } else if (ndimi > 0 && cm4.ModFun(a, 2) >= 1 && cm4.NWave(a, 2) >= 1) {
      // A sawtooth runs along the first internal coordinate only; the others have no centre.
      p[3] = cm4.PosCos(1, cm4.NWave(a, 2), a);
      ncomp = 4;
    }

    images.resize(static_cast<std::size_t>(nvar) * 6);
    for (int m = 1; m <= nvar; ++m)
      imagepoint(variantoperator(m), variantsign(m), isw, p, &images[(m - 1) * 6], modul.NDim);
    for (int m = 1; m <= nvar; ++m) {
      if (symms.SiteOpList(m, a) < 0) continue;
      const float* y = &images[(m - 1) * 6];
      for (int m2 = m + 1; m2 <= nvar; ++m2) {
        if (symms.SiteOpList(m2, a) < 0) continue;
        const float* y2 = &images[(m2 - 1) * 6];
        for (int l = 1; l <= symm.NLattVec; ++l) {
          bool same = true;
          for (int k = 1; k <= ncomp && same; ++k)
            same = nearinteger(y[k - 1] - (y2[k - 1] + symm.CentrVec(k, l, isw, kp)));
          if (same) {
            symms.SiteOpList(m2, a) = -m;
            if (m == 1) ++symms.NSiteOp(a);
            break;
          }
        }
      }
    }
    symms.SiteMult(a) = static_cast<float>(symms.NSiteOp(a));
    if (symm.ICentro == 1 && nvar >= 2 && symms.SiteOpList(2, a) == -1) symms.NSiteOp(a) /= 2;
  }
  restorephase(metrics.KPhaseSave);
}

}  // namespace vorn
