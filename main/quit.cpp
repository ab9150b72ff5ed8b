#include "main/quit.h"

#include <cstdio>
#include <cstdlib>

#include "main/question.h"
#include "platform/baskeys.h"
#include "platform/batchrecords.h"
#include "platform/deletepomfiles.h"
#include "platform/fetmpfiles.h"
#include "platform/fileunits.h"
#include "platform/inic.h"

namespace vorn {

void quitsequence(int status) {
  if (baskeys.GraphicsOn) {
    fegrquit();
  } else {
    // A batch run that met an Error or passed over a record says so in its status.
    batchleftover();
    if (status == 0 && batchfailed()) status = 1;
  }
  deletepomfiles();
  fetmpfilesdelete();
  unitcloseall();
  std::fflush(nullptr);
  // A batch run has written and closed everything: the destructors of the blocks would only
  // give their memory back, which the end of the process does at once.
  if (!baskeys.GraphicsOn) std::_Exit(status);
  std::exit(status);
}

void exitvorn() {
  if (askyesno({}, "Do you really want to quit Vorn2000?", false)) quitsequence(0);
}

}  // namespace vorn
