// Shared block `symms`: the site-symmetry record of the atoms, written by specat.
#pragma once
#include "crystal/params.h"

namespace vorn {

// Operator variants of one phase and part: each operator, and its inverted partner when the
// inversion is implied.
constexpr int MaxSymmVariant = 2 * MaxSymm;

struct Symms {
  // Per variant m and atom: m when the variant gives an image no earlier variant gives,
  // -r when it repeats the image of the earlier variant r. Sized for every variant a
  // supercell or superspace group can have, not only 48.
  Arr2<int, MaxSymmVariant, MaxAtAll> SiteOpList;
  Arr1<int, MaxAtAll> NSiteOp;   // order of the site-symmetry group, halved for a centre
  Arr1<float, MaxAtAll> SiteMult;  // the same count before the halving
};
extern Symms symms;
void resetsymms();

}  // namespace vorn
