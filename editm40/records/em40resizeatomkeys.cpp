#include "editm40/records/em40resizeatomkeys.h"

#include <algorithm>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"

namespace vorn {

int em40staticsize(int o) { return std::max(anhk.RankCumul(std::clamp(o, 0, 6) + 1), 10); }

bool em40resizeatomkeys(int i, int adp, int extra, int mult, const int* nw) {
  const int oldstatic = em40staticsize(cm4.AdpType(i)), newstatic = em40staticsize(adp);
  const bool carry = cm4.AdpExtra(i) != 0 && extra != 0 && cm4.AtParCount(i) > oldstatic;
  const int extrakey = carry ? keys.Key(cm4.AtParFirst(i) + oldstatic) : 0;
  if (!shiftkiat(i, adp, extra, mult, nw[0], nw[1], nw[2], nw[3], nw[4], nw[5], nw[6], 0))
    return false;
  if (carry && oldstatic != newstatic) {
    // The group-wise carry moved the extra key onto the first anharmonic place (growing) or
    // put an anharmonic key where the extra one now is (shrinking).
    const int first = cm4.AtParFirst(i);
    if (newstatic > oldstatic) keys.Key(first + oldstatic) = 0;
    keys.Key(first + newstatic) = extrakey;
  }
  return true;
}

}  // namespace vorn
