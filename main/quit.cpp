#include "main/quit.h"

#include <cstdio>
#include <cstdlib>

#include "main/question.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/batchtermination.h"
#include "platform/session/deletepomfiles.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/fileunits.h"
#include "platform/window/feevent.h"
#include "platform/window/inic.h"

#if defined(__has_feature)
#define VORN_HAS_ASAN __has_feature(address_sanitizer)
#else
#define VORN_HAS_ASAN 0
#endif

namespace vorn {

void quitsequence(int status) {
  if (baskeys.GraphicsOn) {
    feremembersize();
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
  // give their memory back, which the end of the process does at once (a sanitizer build
  // goes through them for its leak check).
#if !defined(__SANITIZE_ADDRESS__) && !VORN_HAS_ASAN
  if (!baskeys.GraphicsOn) std::_Exit(status);
#endif
  std::exit(status);
}

void exitvorn() {
  if (askyesno({}, "Do you really want to quit Vorn2000?", false)) quitsequence(0);
}

namespace {

bool menuwaits = false;

bool closerequested() {
  if (!menuwaits) return true;
  // The question's own wait is not the menu's: a second close request answers it with Esc.
  menuwaits = false;
  exitvorn();
  menuwaits = true;
  return false;
}

}  // namespace

void mainmenuwaiting(bool on) { menuwaits = on; }

void installcloserequest() {
  setcloserequestslot(closerequested);
  setendsessionslot([] { quitsequence(0); });
  // A window's run ends as Exit does (the window library turns SIGTERM into the end of the
  // session); a batch run ended by it has failed.
  if (!baskeys.GraphicsOn) batchwatchtermination([] { quitsequence(1); });
}

}  // namespace vorn
