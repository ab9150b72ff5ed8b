#include "main/quit.h"

#include <cstdio>
#include <cstdlib>

#include "main/question.h"
#include "platform/baskeys.h"
#include "platform/deletepomfiles.h"
#include "platform/fetmpfiles.h"
#include "platform/fileunits.h"
#include "platform/inic.h"

namespace vorn {

void quitsequence(int status) {
  if (baskeys.GraphicsOn) fegrquit();
  deletepomfiles();
  fetmpfilesdelete();
  unitcloseall();
  std::fflush(nullptr);
  std::exit(status);
}

void exitvorn() {
  if (askyesno({}, "Do you really want to quit Vorn2000?", false)) quitsequence(0);
}

}  // namespace vorn
