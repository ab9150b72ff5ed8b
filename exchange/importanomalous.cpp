/*
 * Picks f' and f'' for an atom type by wavelength: importanomalous asks tubeline for a matching
 * X-ray tube and reads the tube's tabulated terms, or without a tube goes to the anomalous table.
 */
#include "exchange/importanomalous.h"

#include <cmath>

#include "crystal/model/atomy.h"
#include "crystal/scattering/atomdata.h"
#include "editm50/em50readanom.h"
#include "files/reflfiles/tubelines.h"

namespace vorn {

int tubeline(float lambda) {
  const int mean = tubeof(lambda);
  if (mean > 0) return mean;
  for (int k = 1; k <= NTubes; ++k)
    if (std::fabs(lambda - TubeKAlpha1[k - 1]) < 0.0001f || std::fabs(lambda - TubeKAlpha2[k - 1]) < 0.0001f)
      return k;
  return 0;
}

void importanomalous(const std::string& full, const std::string& pure, float& fp, float& fpp) {
  fp = fpp = 0.f;
  const int tube = tubeline(atomy.Lambda(1));
  if (tube < 1) {
    em50readanom(pure, fp, fpp);
    return;
  }
  auto lookup = [&](const char* keyword, float& out) {
    int ierr = 0;
    float v = 0.f;
    realfromatomfile(full, keyword, v, tube, ierr);
    // The element name is tried only when it differs from the full one; if both lookups fail, out
    // keeps the 0 set on entry.
    if (ierr != 0 && pure != full) realfromatomfile(pure, keyword, v, tube, ierr);
    if (ierr == 0) out = v;
  };
  lookup("Xray_f'", fp);
  lookup("Xray_f\"", fpp);
}

}  // namespace vorn
