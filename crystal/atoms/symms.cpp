/*
 * Holds the shared site-symmetry block and zeroes its arrays on reset.
 */
#include "crystal/atoms/symms.h"

namespace vorn {

Symms symms;

void resetsymms() {
  symms.SiteOpList.fill(0);
  symms.NSiteOp.fill(0);
  symms.SiteMult.fill(0.f);
}

}  // namespace vorn
