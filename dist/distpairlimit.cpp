/*
 * Looks up distance limits by chemical type; an atom number or type outside its table contributes
 * 0, which leaves the decision to the central atom's limit.
 */
#include "dist/distpairlimit.h"

#include <algorithm>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"

namespace vorn {

float distpairlimit(int j) {
  const int type = j >= 1 && j <= MaxAtAll ? cm4.AtType(j) : 0;
  const float other = type >= 1 && type <= MaxAtType ? disuhl.DMaxType(type) : 0.f;
  return std::max(disuhl.DMaxCentral, other);
}

float distreachlimit() {
  float reach = 0.f;
  for (int t = 1; t <= atomy.NAtFormula && t <= MaxAtType; ++t) reach = std::max(reach, disuhl.DMaxType(t));
  return reach;
}

}  // namespace vorn
