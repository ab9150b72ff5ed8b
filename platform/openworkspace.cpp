/*
 * Runs inic first and, only when that leaves graphics on, sets the character font and size.
 */
#include "platform/openworkspace.h"

#include "platform/baskeys.h"
#include "platform/inic.h"

namespace vorn {

void openworkspace() {
  inic();
  if (!baskeys.GraphicsOn) return;
  fegrcharfont(3);
  fecharsize(0);
}

}  // namespace vorn
