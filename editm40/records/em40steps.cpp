/*
 * Keeps the history of one editor run as files: state 0 is the start copy of .m40 and state k is
 * step file k - 1. em40stepsopen makes the working copies before addm40 records steps, and
 * em40stepsclose settles .m40 at the end. The model passes between memory and these files through
 * iom40only, with units.ErrFlag telling of failures. zakl.NUndo holds the number of the current
 * state, which em40stepdialog moves and em40stepsclose tests to see whether there are changes to
 * ask about.
 */
#include "editm40/records/em40steps.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "editm40/editm40.h"
#include "editm40/records/onestepback.h"
#include "editm40/trma.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Must fit the 13 record units with which em40stepsopen opens the description file.
constexpr int DescLength = 52;

// The file that holds the state of step k.
std::string statefile(int k) { return k < 1 ? em40startname() : stepfilename(k - 1); }

// The model read from file; false (ErrFlag set, the reader's message given) on a failure.
bool readstate(const std::string& name) {
  // Cleared so that a flag left from earlier is not taken for a failure of this reading.
  units.ErrFlag = 0;
  openfile(units.M40Unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  iom40only(0, 0);
  // Runs after a failed reading too, so that the unit is free for the next file.
  if (unitopened(units.M40Unit)) unitclose(units.M40Unit);
  return units.ErrFlag == 0;
}

// Read in binary, so line ends count in comparisons; a file that cannot be opened gives an empty
// string.
std::string bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Drops the marks of shortcut letters from a label: "Re%set" is shown as "Reset".
std::string withoutpercent(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '%') out += c;
  return out;
}

}  // namespace

std::string em40startname() { return structurebase() + "_m40start.tmp"; }

void prelimeditm40() {
  for (int p = 1; p <= 3; ++p)
    for (int k = 1; k <= MaxTrMat; ++k) {
      for (int j = 1; j <= 36; ++j) trma.TrMat(j, k, p) = 0.f;
      for (int j = 1; j <= 6; ++j) trma.TrShift(j, k, p) = 0.f;
    }
  units.ErrFlag = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  iom40only(0, 0);
}

bool em40stepsopen() {
  const std::string b = structurebase();
  zakl.NUndo = 0;
  zakl.StartCopy.clear();
  units.ErrFlag = 0;
  if (!copyfile(b + ".m50", b + ".l50") || !copyfile(b + ".m40", em40startname())) {
    fechybne(-1.f, -1.f, "the working copies of the structure cannot be made", b, 0, 2);
    deletefile(em40startname());
    units.ErrFlag = 1;
    return false;
  }
  // Set once both copies exist; em40stepsclose takes an empty name to mean that there is no start
  // state to restore.
  zakl.StartCopy = em40startname();
  if (unitopen(Em40DescUnit, b + ".l99", UnitForm::Formatted, "replace", UnitAccess::Direct,
               13 * file.UnformattedRecUnit) != UnitOk) {
    fechybne(-1.f, -1.f, "the file cannot be opened:", b + ".l99", 0, 2);
    deletefile(em40startname());
    zakl.StartCopy.clear();
    units.ErrFlag = 1;
    return false;
  }
  em40putdescription(0, "The original M40 file");
  return true;
}

void em40putdescription(int k, const std::string& label) {
  const std::string rec = tofield(label, DescLength);
  // Direct-access records count from 1, so state 0 has record 1.
  unitwritedirect(Em40DescUnit, k + 1, rec.data(), rec.size());
}

std::string em40description(int k) {
  std::string rec(DescLength, ' ');
  if (unitreaddirect(Em40DescUnit, k + 1, rec.data(), rec.size()) != UnitOk) return std::string();
  return std::string(usedpart(rec));
}

// Writes the model in memory to step file n and raises n only if that file differs from state n.
// With n = 2 the new file is stepfilename(2), compared with stepfilename(1); after ++n it is state
// 3. The description is left to the caller.
void addm40(int& n) {
  units.ErrFlag = 0;
  if (n >= Em40MaxSteps) {
    char line[80];
    std::snprintf(line, sizeof line, "the editor keeps at most %d steps in one run", Em40MaxSteps);
    fechybne(-1.f, -1.f, "The change is made but not recorded as a step:", line, 0, 3);
    return;
  }
  const std::string copy = stepfilename(n);
  if (!copyfile(structurebase() + ".m40", copy)) {
    fechybne(-1.f, -1.f, "the file cannot be written:", copy, 0, 2);
    units.ErrFlag = 1;
    return;
  }
  openfile(units.M40Unit, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    deletefile(copy);
    return;
  }
  iom40only(1, 0);
  if (unitopened(units.M40Unit)) unitclose(units.M40Unit);
  if (units.ErrFlag != 0) {
    deletefile(copy);
    units.ErrFlag = 1;
    return;
  }
  if (filediff(copy, statefile(n)))
    ++n;
  else
    deletefile(copy);
  units.ErrFlag = 0;
}

void vypis(int n, int& ich) {
  // The user edits a copy, so the stored state stays as it was.
  const std::string tmp = structurebase() + "_editm40.tmp";
  ich = 1;
  if (!copyfile(statefile(n), tmp)) {
    fechybne(-1.f, -1.f, "the file cannot be written:", tmp, 0, 2);
    return;
  }
  const std::string before = bytes(tmp);
  feedit(tmp, false);
  // A text left as it was is no change: nothing to read back, no step, no question at the end.
  if (bytes(tmp) == before) {
    deletefile(tmp);
    return;
  }
  const bool ok = readstate(tmp);
  deletefile(tmp);
  if (ok) {
    ich = 0;
    return;
  }
  // The text could not be taken: back to the state it was made from.
  const int keep = zakl.NUndo;
  // onestepback takes no argument, so n is handed to it through NUndo, and the former value is put
  // back afterwards.
  zakl.NUndo = n;
  onestepback();
  zakl.NUndo = keep;
}

void em40stepdialog() {
  // NUndo serves as the cursor while the dialog is open, so max keeps the number of recorded steps
  // for the upper bound and for Esc.
  const int max = zakl.NUndo;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, 2, "The last made change :", 0, colors.ColorLightGray, 0, 0);
  fequestbuttonmake(id, 5.f, 2, 50.f, defsize.ButYd, "Step %back");
  const int bback = but.ButtonLastMade;
  fequestbuttonmake(id, 125.f, 2, 50.f, defsize.ButYd, "Step %forward");
  const int bforward = but.ButtonLastMade;
  std::string shown;
  auto show = [&] {
    // The old label is removed by its exact text, which is why shown outlives the call.
    if (!shown.empty()) fequestlabelremove(id, 90.f, 1, shown, "C");
    shown = "#" + std::to_string(zakl.NUndo) + " - " + withoutpercent(em40description(zakl.NUndo));
    fequestlabelmake(id, 90.f, 1, shown, "C");
    fequestbuttonopen(bback, zakl.NUndo >= 1 ? 1 : 3);
    fequestbuttonopen(bforward, zakl.NUndo < max ? 1 : 3);
  };
  show();
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int t = event.CheckType, b = event.CheckNumber;
    if (t == kEventButton && (b == bback || b == bforward)) {
      eventdone();
      zakl.NUndo = b == bback ? std::max(zakl.NUndo - 1, 0) : std::min(zakl.NUndo + 1, max);
      show();
      continue;
    }
    nebylosetren();
  }
  fequestremove(id);
  if (ich != 0) {
    zakl.NUndo = max;
    return;
  }
  if (!readstate(statefile(zakl.NUndo))) return;
  // With max 5 and state 3 chosen, step files 3 and 4 go, which hold states 4 and 5; file 2 holds
  // the chosen state.
  for (int k = zakl.NUndo; k < max; ++k) deletefile(stepfilename(k));
}

void em40stepsclose() {
  const std::string b = structurebase();
  // With NUndo at 0 a locked structure gets no question and no rewriting.
  if (units.StructureLocked != 0) zakl.NUndo = 0;
  bool restore = false;
  if (zakl.NUndo > 0) {
    // The changes are dropped after No and then Yes; No to both questions still writes them.
    if (!feyesno(-1.f, -1.f, "Do you want to rewrite M40 file?", 1))
      restore = feyesno(-1.f, -1.f, "Do you really want to avoid the changes?", 0);
    if (restore) {
      // Only .m50 comes back here; .m40 follows below from the start copy.
      copyfile(b + ".l50", b + ".m50");
    } else {
      units.ErrFlag = 0;
      iom40only(1, 0);
    }
  }
  // .m40 left at the start state unless the changes are kept (a command may have written it
  // during the run).
  if (units.StructureLocked == 0 && (zakl.NUndo == 0 || restore) && !zakl.StartCopy.empty() &&
      bytes(zakl.StartCopy) != bytes(b + ".m40"))
    copyfile(zakl.StartCopy, b + ".m40");
  for (int k = 0; k < zakl.NUndo; ++k) deletefile(stepfilename(k));
  if (unitopened(Em40DescUnit)) unitclose(Em40DescUnit, true);
  deletefile(b + ".l99");
  // Deleted this late because the restoring above still reads it.
  if (!zakl.StartCopy.empty()) deletefile(zakl.StartCopy);
  zakl.StartCopy.clear();
}

}  // namespace vorn
