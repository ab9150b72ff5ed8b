#include "crystal/model/molecp.h"

#include <memory>
#include <string>
#include <type_traits>

#include "platform/memory/zerofill.h"

namespace vorn {

Molecp molecp;
Molecc molecc;
Molecs molecs;

namespace {

// The texts, which the constructor leaves empty.
void setblanks() {
  molecp.MolName.fill(std::string(8, ' '));
  molecp.MolRefAtom.fill(std::string(8, ' '));
  molecp.PosRefAtom.fill(std::string(8, ' '));
  molecp.MolLocDef.fill(std::string(27, ' '));
  molecp.MolLocAxes.fill(std::string(2, ' '));
  molecp.PosLocDef.fill(std::string(27, ' '));
  molecp.PosLocAxes.fill(std::string(2, ' '));
  molecp.PointGroup.fill("1       ");
}

}  // namespace

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetmolecp() {
  std::destroy_at(&molecp);
  std::construct_at(&molecp);
  setblanks();
}

// At start-up the block is as constructed, its wave tables in zero static storage.
static const bool molecpReady = (setblanks(), true);

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetmolecc() {
  std::destroy_at(&molecc);
  std::construct_at(&molecc);
}

// Numbers only, all zero when reset: cleared where it is not zero yet, as the reset comes
// with every structure without uncertainties, most often to a block never written.
void resetmolecs() {
  static_assert(std::is_trivially_copyable_v<Molecs>);
  zerofill(&molecs, sizeof molecs);
}

}  // namespace vorn
