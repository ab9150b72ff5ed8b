/*
 * Sets a font after inic, except in batch mode, where GraphicsOn is false.
 */
#include "platform/window/openworkspace.h"

#include "platform/blocks/baskeys.h"
#include "platform/window/inic.h"

namespace vorn {

void openworkspace() {
  inic();
  if (!baskeys.GraphicsOn) return;
  fegrcharfont(3);
  fecharsize(0);
}

}  // namespace vorn
