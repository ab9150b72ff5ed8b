/*
 * Edits dontuse commands in a dialog of three text fields. reflistdialog drives it through the
 * callbacks handed over by refdontuse: the reader parses a line into dontusequest, refresh copies
 * that state into the fields, and the writer composes a new line straight from the fields.
 */
#include "files/commands/listcommandcheck.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "refine/editor/reflistdialog.h"
#include "refine/editor/refscaledontuse.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

Dontusequest& dq = dontusequest;

void defaults() {
  // One index letter for each dimension: NDim = 4 gives "hklm".
  dq.DontuseDlgGroup = std::string("hklmnp").substr(0, static_cast<std::size_t>(modul.NDim));
  dq.DontuseCondition.clear();
  dq.DontuseDlgExcept.clear();
}

void refresh() {
  fequeststringedwopen(dq.DontuseEdwGroup, dq.DontuseDlgGroup);
  fequeststringedwopen(dq.DontuseEdwCondition, dq.DontuseCondition);
  fequeststringedwopen(dq.DontuseEdwExcept, dq.DontuseDlgExcept);
}

void make(int id, int line) {
  const char* const labels[3] = {"%Group of reflection", "Do%ntuse condition", "E%xcept condition"};
  int* const items[3] = {&dq.DontuseEdwGroup, &dq.DontuseEdwCondition, &dq.DontuseEdwExcept};
  refthreefields(id, line, labels, items);
}

// -1 reports the check point as not handled; the three fields need no reaction of their own.
int own() { return -1; }

}  // namespace

void refdontuse() {
  defaults();
  reflistdialog({"dontuse", 11, make, defaults, refresh, own, refdontusereadcommand, refdontusewritecommand});
}

void refdontusereadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!listcommandhead(command, "dontuse", k, ich, 61)) return;
  if (!refgroupcondition(command, k, dq.DontuseDlgGroup, dq.DontuseCondition, ich)) return;
  std::string word;
  kus(command, k, word);
  word = std::string(usedpart(word));
  // The except part is optional. Clearing it keeps the text of a line read earlier from showing
  // with this one.
  if (word.empty()) {
    dq.DontuseDlgExcept.clear();
    return;
  }
  std::string lower = word;
  mala(lower);
  if (lower != "except") {
    listreaderror("incorrect command " + refquoted(word, 61), ich);
    return;
  }
  if (!refnextword(command, k, word, 40, ich)) return;
  // Stored before the check, so a refused condition is still in the state.
  dq.DontuseDlgExcept = word;
  refcheckedword(word, false, ich);
}

void refdontusewritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string group, condition, except;
  if (!reffieldword(dq.DontuseEdwGroup, true, group, ich)) return;
  if (!reffieldword(dq.DontuseEdwCondition, false, condition, ich)) return;
  std::string line = "dontuse " + group + " : " + condition;
  if (idel(edwstringquest(dq.DontuseEdwExcept)) > 0) {
    if (!reffieldword(dq.DontuseEdwExcept, false, except, ich)) return;
    line += " except " + except;
  }
  // Assigned last: a field that fails returns earlier and leaves the caller's command as it was.
  command = line;
}

}  // namespace vorn
