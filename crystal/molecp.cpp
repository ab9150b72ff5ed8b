#include "crystal/molecp.h"

#include <memory>
#include <string>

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

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetmolecs() {
  std::destroy_at(&molecs);
  std::construct_at(&molecs);
}

}  // namespace vorn
