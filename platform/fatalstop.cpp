#include "platform/fatalstop.h"

#include <cstdio>
#include <cstdlib>

#include "platform/blocks/baskeys.h"
#include "platform/session/deletepomfiles.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/fileunits.h"
#include "platform/window/inic.h"

namespace vorn {

void fatalstop() {
  if (baskeys.GraphicsOn) fegrquit();
  deletepomfiles();
  fetmpfilesdelete();
  unitcloseall();
  std::fflush(nullptr);
  std::exit(1);
}

}  // namespace vorn
