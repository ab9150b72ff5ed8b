/*
 * Runs a dialog by calling fequestevent until it reports the end, passing each stop on the way to
 * the caller's callback, and offers the answers to an Ok press.
 */
#include "toolkit/dialogs/fequestloop.h"

#include "platform/blocks/but.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/quest.h"

namespace vorn {

int fequestloop(int& id, const std::function<void(int type, int number)>& check) {
  int ich = 0;
  // FLAG is 0 on the first call of fequestevent and 1 on all later ones, which continue the same
  // dialog.
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kCheckEnded) return ich;
    check(event.CheckType, event.CheckNumber);
  }
}

// NUMBER is dialog-local and OkButton global: with ButtonFr 31, number 2 matches an OkButton of
// 32.
bool fequestokpressed(int type, int number) { return type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton; }

void fequestokaccept(int id) { quest.QuestCheck(id) = 0; }

void fequestokrefuse(int number) {
  fequestbuttonoff(number);
  eventdone();
}

}  // namespace vorn
