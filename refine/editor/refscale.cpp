/*
 * Runs the list dialog for one command of the shape "scale N for group : condition". The dialog
 * gets a set of callbacks that parse a command into the shared scalequest, show it in three edit
 * fields and build the command text again. The fields are created before they are filled, because
 * their numbers are stored in the same struct. The form layout and the group and condition checks
 * are written for any form with such fields.
 */
#include "files/commands/listcommandcheck.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/reflistdialog.h"
#include "refine/editor/refscaledontuse.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

Scalequest scalequest;
Dontusequest dontusequest;

namespace {

Scalequest& sq = scalequest;

// Takes one letter per dimension, so NDim 3 gives "hkl" and 4 gives "hklm", a group that testgind
// accepts.
std::string defaultgroup() { return std::string("hklmnp").substr(0, static_cast<std::size_t>(modul.NDim)); }

void defaults() {
  sq.ScaleNumber = 2;
  sq.ScaleDlgGroup = defaultgroup();
  sq.ScaleCondition.clear();
}

// Needs the field numbers that make stored in sq.
void refresh() {
  fequestintedwopen(sq.ScaleEdwNumber, sq.ScaleNumber, false);
  fequeststringedwopen(sq.ScaleEdwGroup, sq.ScaleDlgGroup);
  fequeststringedwopen(sq.ScaleEdwCondition, sq.ScaleCondition);
}

void make(int id, int line) {
  const char* const labels[3] = {"%Scale number", "%Group of reflection", "Co%ndition"};
  // Addresses are passed so that refthreefields can put the new field numbers straight into sq.
  int* const items[3] = {&sq.ScaleEdwNumber, &sq.ScaleEdwGroup, &sq.ScaleEdwCondition};
  refthreefields(id, line, labels, items);
}

// The complaint of the group or condition check, empty when none.
std::string complaint(const std::string& word, bool group) {
  std::string message;
  if (group)
    testgind(word, message);
  else
    testcind(word, message);
  // The checks answer with 80 blanks on success, which are reduced to an empty string here.
  return std::string(usedpart(message));
}

int own() { return -1; }

}  // namespace

void refthreefields(int id, int line, const char* const labels[3], int* const items[3]) {
  for (int i = 0; i < 3; ++i) {
    fequestedwmake(id, 5.f, line + 1 + i, 90.f, line + 1 + i, labels[i], "L", 85.f, defsize.EdwYd, 0);
    *items[i] = edw.EdwLastMade;
  }
}

// k moves on through the command from word to word. Both outputs are assigned before their check,
// so after a false return they may hold the rejected text.
bool refgroupcondition(const std::string& command, int& k, std::string& group, std::string& condition, int& ich) {
  std::string word;
  if (!refnextword(command, k, word, 40, ich)) return false;
  group = word;
  if (!refcheckedword(word, true, ich)) return false;
  if (!refnextword(command, k, word, 0, ich)) return false;
  if (word != ":") {
    listreaderror("incorrect command " + refquoted(word, 61), ich);
    return false;
  }
  if (!refnextword(command, k, word, 40, ich)) return false;
  condition = word;
  return refcheckedword(word, false, ich);
}

bool refcheckedword(const std::string& word, bool group, int& ich) {
  const std::string message = complaint(word, group);
  if (message.empty()) return true;
  listreaderror(message, ich);
  return false;
}

bool reffieldword(int edwnumber, bool group, std::string& text, int& ich) {
  text = std::string(usedpart(edwstringquest(edwnumber)));
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  // The cut comes before the check, so the text that is checked is exactly the text that goes into
  // the command.
  if (text.size() > 40) text.resize(40);
  if (text.empty()) {
    // A blank field fails without an error box; ich alone reports it.
    ich = 1;
    return false;
  }
  const std::string message = complaint(text, group);
  if (message.empty()) return true;
  listwriteerror(message, ich);
  return false;
}

void refscale() {
  defaults();
  reflistdialog({"scale", 11, make, defaults, refresh, own, refscalereadcommand, refscalewritecommand});
}

void refscalereadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!listcommandhead(command, "scale", k, ich, 61)) return;
  std::string word;
  if (!refnextword(command, k, word, 0, ich)) return;
  // kw counts within the single word, while k keeps the place in the whole command.
  int kw = 0, n = 0;
  if (!refwordint(word, kw, n)) {
    listreaderror("incorrect integer " + refquoted(word, 61), ich);
    return;
  }
  // Stored at once, so a later error in the command leaves the new number in sq.
  sq.ScaleNumber = n;
  if (!refnextword(command, k, word, 0, ich)) return;
  // Written in lower case only: the dialog reads what it writes.
  if (word != "for") {
    listreaderror("incorrect command " + refquoted(word, 61), ich);
    return;
  }
  refgroupcondition(command, k, sq.ScaleDlgGroup, sq.ScaleCondition, ich);
}

void refscalewritecommand(std::string& command, int& ich) {
  // Cleared here because reffieldword sets ich only when it fails.
  ich = 0;
  fequestintfromedw(sq.ScaleEdwNumber, sq.ScaleNumber);
  // Local texts keep sq's group and condition as they were, whereas the number above is written to
  // sq directly.
  std::string group, condition;
  if (!reffieldword(sq.ScaleEdwGroup, true, group, ich)) return;
  if (!reffieldword(sq.ScaleEdwCondition, false, condition, ich)) return;
  // With number 2 and group "hkl" the text starts "scale 2 for hkl : ". After a failed field
  // command is left untouched.
  command = "scale " + refshortint(sq.ScaleNumber) + " for " + group + " : " + condition;
}

}  // namespace vorn
