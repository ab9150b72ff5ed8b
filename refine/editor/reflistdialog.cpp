/*
 * Runs the event loop shared by the list command dialogs, with the parts special to one dialog
 * supplied as function pointers. The items are made first, then the state is set to defaults and
 * shown, and each pass waits for an event and either refreshes the fields, closes the dialog or
 * passes a check box to the dialog's own handler. The resume flag carries that handler's answer
 * into the next wait. The remaining functions are small text and checking helpers for the read and
 * write routines.
 */
#include "refine/editor/reflistdialog.h"

#include <cstdio>

#include "files/commands/listcommandcheck.h"
#include "files/commands/makekeywordfile.h"
#include "files/records/testatomstring.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/draw/fevoid.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

void nocheck(QuestCheckArg) {}

}  // namespace

int reflockswitch() { return units.StructureLocked != 0 ? -1 : 0; }

void reflistdialog(const RefListDialog& d) {
  int id = 0, line = 0;
  repeatcommandsprolog(id, keywordfilename(d.keyword), 260.f, d.nlines, line, reflockswitch());
  // The order matters: refresh writes to the items that make creates, from the state that defaults
  // sets.
  d.make(id, line);
  d.defaults();
  d.refresh();
  int resume = 0, ich = 0;
  for (;;) {
    quest.QuestCheckRequest = 0;
    int action = -1;
    repeatcommandsevent(id, resume, ich, action, d.read, d.write, nocheck, fevoid);
    if (action == 2 || action == 1) {
      // Action 2 goes back to the defaults before showing them, while action 1 shows the state as
      // it stands.
      if (action == 2) d.defaults();
      d.refresh();
      resume = 0;
      continue;
    }
    if (event.CheckType == kCheckEnded) {
      repeatcommandsepilog(id, ich);
      return;
    }
    // A box or button is answered here and the wait must not act on its event again; the
    // event that left an edit field goes on.
    if (event.CheckType != kEventEditWindow) refdropevent();
    // refdropevent leaves CheckType alone, so it can still be tested here after the event was
    // cleared.
    const int next = event.CheckType == kEventCheckBox ? d.own() : -1;
    if (next >= 0) {
      resume = next;
      continue;
    }
    nebylosetren();
    resume = 0;
  }
}

bool refnextword(const std::string& command, int& k, std::string& word, std::size_t len, int& ich) {
  kus(command, k, word);
  word = std::string(usedpart(word));
  if (word.empty()) {
    listreaderror("the command is too short", ich);
    return false;
  }
  if (len > 0 && word.size() > len) word.resize(len);
  return true;
}

std::string refquoted(std::string_view word, std::size_t len) {
  std::string w(usedpart(word));
  if (w.size() > len) w.resize(len);
  return "\"" + w + "\"";
}

std::string refshortreal(float x, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%15.*f", decimals, static_cast<double>(x));
  std::string s = b;
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string refshortint(int n) { return std::to_string(n); }

std::string refcheckatomlist(std::string& text) {
  std::string message(80, ' ');
  testatomstring(text, 1, 1, 1, 0, message);
  return std::string(usedpart(message));
}

bool refatomlistfield(int w, std::string& atoms, int& ich) {
  atoms = edwstringquest(w);
  // A blank field sets ich without a message; a failed check goes through listwriteerror.
  if (idel(atoms) == 0) {
    ich = 1;
    return false;
  }
  const std::string message = refcheckatomlist(atoms);
  if (message.empty()) return true;
  listwriteerror(message, ich);
  return false;
}

void refdropevent() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

}  // namespace vorn
