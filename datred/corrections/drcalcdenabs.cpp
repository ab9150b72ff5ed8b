/*
 * Sums mass and absorption over the formula's atom types, then scales both by formula units per
 * cell volume. When ierr is 1 the sums may be incomplete and density is not set.
 */
#include "datred/corrections/drcalcdenabs.h"

#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/cabs.h"
#include "datred/corrections/abskond.h"
#include "files/reflfiles/m94info.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"

namespace vorn {

void drcalcdenabs(float& mass, float& density, int& ierr) {
  const int kp = metrics.KPhase;
  mass = 0.f;
  m94info.mi = 0.f;
  ierr = 0;
  if (cabs.NFormula < 1) {  // no formula, or one that did not parse
    ierr = 1;
    return;
  }
  for (int i = 1; i <= cabs.NFormula && i <= 20; i++) {
    const std::string type(usedpart(cabs.FormulaAt(i, kp)));
    float a = 0.f, s = 0.f;
    int e1 = 0, e2 = 0;
    realfromatomfile(type, "atweight", a, 0, e1);
    if (e1 == 0) crlreadabscoeff(type, s, e2);
    if (e1 != 0 || e2 != 0) {
      ierr = 1;
      return;
    }
    XsecTab[i - 1] = s;
    // Values given by the user are kept; XsecTab still receives the tabulated one for comparison.
    if (m94info.AtAbsGiven == 0) m94info.AtAbs(i) = s;
    const float n = cabs.FormulaCount(i, kp);
    mass += a * n;
    // The 0.1 turns barn per cubic angstrom (1/cm) into 1/mm.
    m94info.mi += 0.1f * n * m94info.AtAbs(i);
  }
  const float v = metrics.CellVolume(1, kp), z = static_cast<float>(cabs.NUnits);
  density = 1.66f * mass * z / v;
  m94info.mi = m94info.mi * z / v;
}

}  // namespace vorn
