#include "crystal/model/ortho.h"

#include <memory>
#include <string>

namespace vorn {

Ortho ortho;

namespace {

// The members whose fresh value is not that of the constructor.
void setinitial() {
  ortho.OrthoLimit.fill(65.f);
  ortho.OrthoName.fill(std::string(12, ' '));
}

}  // namespace

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetortho() {
  std::destroy_at(&ortho);
  std::construct_at(&ortho);
  setinitial();
}

// At start-up the block is as constructed, its matrices in zero static storage.
static const bool orthoReady = (setinitial(), true);

}  // namespace vorn
