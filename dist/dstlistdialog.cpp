/*
 * Runs the event loop shared by the list-command dialogs and passes their checks and messages on
 * to the common command routines. A dialog supplies its own fields as callbacks: make runs once,
 * reset before a fresh command, and open whenever the record has to be shown again.
 */
#include "dist/dstlistdialog.h"

#include "files/commands/listcommandcheck.h"
#include "files/commands/makekeywordfile.h"
#include "files/records/testatomstring.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/draw/fevoid.h"

namespace vorn {

namespace {

void nocheck(QuestCheckArg) {}

}  // namespace

void dstlistdialog(const DstListDialog& d) {
  int id = 0, line = 0;
  repeatcommandsprolog(id, keywordfilename(d.keyword), d.width, d.nlines, line, 0);
  d.make(id, line + 1);
  bool fresh = true;
  int resume = 0, ich = 0;
  for (;;) {
    if (fresh) {
      d.reset();
      fresh = false;
    }
    d.open();
    resume = 0;
    for (;;) {
      int outcome = -1;
      repeatcommandsevent(id, resume, ich, outcome, d.read, d.write, nocheck, fevoid);
      // Outcome 2 resets the record before the fields are reopened; outcome 1 reopens them from
      // the record as it stands.
      if (outcome == 2) {
        fresh = true;
        break;
      }
      if (outcome == 1) break;
      if (event.CheckType == kCheckEnded) {
        repeatcommandsepilog(id, ich);
        return;
      }
      // An event that the dialog handles itself may have changed the record, so the fields are
      // opened again. Only the others reach nebylosetren.
      if (d.own(id)) break;
      nebylosetren();
    }
  }
}

bool dstcommandhead(const std::string& command, std::string_view keyword, int& k, int& ich) {
  return listcommandhead(command, keyword, k, ich);
}

void dstreaderror(const std::string& text, int& ich) { listreaderror(text, ich); }

void dstwriteerror(const std::string& text, int& ich) { listwriteerror(text, ich); }

std::string dstcheckatoms(std::string& text) {
  std::string message;
  testatomstring(text, 0, 0, 0, 1, message);
  return message;
}

std::string dstordinal(int n) {
  const char* suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

}  // namespace vorn
