#include "platform/fatalstop.h"

#include <cstdio>
#include <cstdlib>

#include "platform/baskeys.h"
#include "platform/deletepomfiles.h"
#include "platform/fetmpfiles.h"
#include "platform/fileunits.h"
#include "platform/inic.h"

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
