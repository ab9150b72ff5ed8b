#include "crystal/model/commen.h"

#include <memory>
#include <new>

namespace vorn {

Commen commen;

// Rebuilt in place: the block is too large for a temporary on the stack. Every member has its
// initialiser, so default-initialisation sets each once (value-initialisation would zero the
// whole block first, twice the work).
void resetcommen() {
  std::destroy_at(&commen);
  ::new (static_cast<void*>(&commen)) Commen;
}

}  // namespace vorn
