#include "refine/constraints/lebailkeys.h"

#include <algorithm>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "files/commands/keywordtables.h"
#include "files/m40/iom40.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"

namespace vorn {

namespace {

std::vector<int> held;  // keys KiAtFirst..KiLast-1 of the run, empty unless it is a Le Bail run
bool swapped = false;   // the Le Bail scale stands in the model's slot

bool lebailrun() { return baskeys.PowderData != 0 && cmdref.IntValue(RefDoLeBail) != 0; }

}  // namespace

void lebailkeyshold() {
  held.clear();
  swapped = false;
  if (lebailrun()) held.assign(&keys.Key(KiAtFirst), &keys.Key(KiLast - 1) + 1);
}

void lebailkeysclear() {
  if (lebailrun()) std::fill(&keys.Key(KiAtFirst), &keys.Key(KiLast - 1) + 1, 0);
}

void lebailscaleswap() {
  std::swap(scal.Scale(1), pwdc.LeBailScale);
  swapped = !swapped;
}

void lebailwritem40() {
  if (held.empty() || !lebailrun()) {
    iom40(1, 0);
    return;
  }
  std::copy(held.begin(), held.end(), &keys.Key(KiAtFirst));
  if (swapped) std::swap(scal.Scale(1), pwdc.LeBailScale);
  iom40(1, 0);
  if (swapped) std::swap(scal.Scale(1), pwdc.LeBailScale);
  lebailkeysclear();
}

}  // namespace vorn
