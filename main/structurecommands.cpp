/*
 * Carries out the structure commands by changing which structure is current, a state held in the
 * name and length in `file` together with the working directory. Commands first collect a name,
 * then enter its directory, and pass only the bare name to takeover, which asks about a structure
 * already in use before it replaces anything. Paths that give up usually mark the old structure as
 * opened again through reopencurrent. The import choice and the command chooser at the end hand
 * their work to component slots and report back through flags.
 */
#include "main/structurecommands.h"

#include <string>

#include "crystal/model/metrics.h"
#include "main/componentslots.h"
#include "main/copyin.h"
#include "main/currentdir.h"
#include "main/framestate.h"
#include "main/question.h"
#include "files/m50/iom50.h"
#include "files/records/structurebackup.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/control.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/session/deletepomfiles.h"
#include "platform/files/existfile.h"
#include "platform/files/fechdir.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/files/fehistory.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

const char* OpenedLine = "The structure is probably opened by another user or task.";

void backtosaved() {
  fechdir(usedpart(framestate.SavedDir));
  refreshcurrentdir();
}

// A name length of zero means that no structure is current, and then nothing is marked.
void reopencurrent() {
  if (file.StructureNameLen > 0) changeusdfile(structurebase(), "opened", "*");
}

// Keeps the closing slash, so dirpart and namepart joined give the path back: "a/b/c" splits into
// "a/b/" and "c", while "c" alone has an empty directory part.
std::string dirpart(std::string_view path) {
  size_t k = path.rfind('/');
  return k == std::string_view::npos ? std::string() : std::string(path.substr(0, k + 1));
}

std::string namepart(std::string_view path) {
  size_t k = path.rfind('/');
  return std::string(k == std::string_view::npos ? path : path.substr(k + 1));
}

void saveas() {
  std::string name(256, ' ');
  int ich = 0;
  fefilemanager("Save as : Select name of the structure", name, " ", 1, 1, ich);
  const std::string target(usedpart(name));
  if (target.empty() || ich != 0) {
    reopencurrent();
    return;
  }
  if (structureexists(target) &&
      !askyesno({}, "The structure \"" + target + "\" already exists, rewrite it?", false))
    return;
  // Copies just the kinds of file that ExistM marks as present, each under its own extension, so
  // the target gets the same set as the current structure.
  for (int i = 1; i <= 9; ++i)
    if (units.ExistM(i) != 0) copyfile(structurebase() + std::string(usedpart(units.ExtM(i))), target + std::string(usedpart(units.ExtM(i))));
  // Declining here keeps the old structure current; the copies already written stay on disk.
  if (!askyesno({}, "Do you want to continue with the new structure?", false)) return;
  // The clean-up runs while the old name and directory are still in force, before fechdir moves
  // away from them.
  deletepomfiles();
  fechdir(dirpart(target));
  refreshcurrentdir();
  takeover(namepart(target));
}

}  // namespace

// The name is looked up in the current directory, so callers with a path must change directory
// first. A blank name skips the question and leaves no structure current.
bool takeover(std::string_view name) {
  const std::string n(usedpart(name));
  if (!n.empty() && structureopened(n) && !askyesno({OpenedLine}, "Do you want to continue anyhow?", false)) {
    // The structure in use before stays, marked as open again.
    backtosaved();
    reopencurrent();
    return false;
  }
  // From here on the new name is in force, so the reopencurrent call below marks the new structure
  // and not the old one.
  file.StructureName = tofield(n, 80);
  file.StructureNameLen = idel(file.StructureName);
  deletepomfiles();
  // The phase index goes back to the first phase, as the one selected in the previous structure
  // need not exist in this one.
  metrics.KPhase = metrics.KPhaseBasic = 1;
  reopencurrent();
  return true;
}

void structurecommand(int item) {
  switch (item) {
    case 0:
    case 1: {
      deletepomfiles();
      std::string name(256, ' ');
      int ich = 0;
      fefilemanager("Open : Select name of the structure", name, " ", 1, 0, ich);
      if (usedpart(name).empty() || ich != 0) {
        reopencurrent();
        return;
      }
      // A name with a directory, absolute or against the folder shown, opens there.
      const std::string typed(usedpart(name));
      // For "../abc/xyz" the directory "../abc/" is entered and takeover gets "xyz"; a plain "xyz"
      // leaves the directory alone.
      if (!dirpart(typed).empty()) {
        if (fechdir(dirpart(typed)) != 0) {
          fechybne(-1.f, -1.f, "The directory \"" + dirpart(typed) + "\" cannot be entered", "", 0, 2);
          reopencurrent();
          return;
        }
        refreshcurrentdir();
      }
      // If the user declines inside takeover, it also undoes the directory change made above by
      // going back to SavedDir.
      takeover(namepart(typed));
      return;
    }
    case 2: {
      std::string name(256, ' ');
      int focus = 0;
      // Cleared first so that the test below sees only an error raised by fehistory.
      units.ErrFlag = 0;
      fehistory(name, focus);
      if (units.ErrFlag != 0) {
        backtosaved();
        return;
      }
      // With focus set, the chosen history entry is taken over and the Open dialog follows at once
      // in its directory.
      if (takeover(usedpart(name)) && focus != 0) structurecommand(1);
      return;
    }
    case 3: saveas(); return;
    case 4: {
      std::string name(256, ' ');
      int ich = 0;
      fefilemanager("Copy in : Select name of the structure", name, " ", 1, 1, ich);
      if (usedpart(name).empty() || ich != 0) {
        reopencurrent();
        return;
      }
      if (!structureexists(usedpart(name))) {
        fechybne(-1.f, -1.f, "The structure \"" + namepart(usedpart(name)) + "\" doesn't exist", "", 0, 2);
        return;
      }
      copyin(usedpart(name));
      return;
    }
    case 5:
      deletepomfiles();
      takeover("");
      return;
    case 6:
      changeusdfile(structurebase(), "*", units.StructureLocked == 0 ? "locked" : "unlocked");
      return;
  }
}

namespace {

// The kind of data for a structure without reflection files; false on Esc.
bool askdatakind() {
  // Returns with PowderData untouched on a cancel; on acceptance the choice is set and written to
  // .m50 straight away.
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 2, "What kind of data do you want to import?", 0, colors.ColorLightGray,
                0, 0);
  const char* const labels[] = {"%Single crystal data", "%Powder diffraction data"};
  const float xl = 5.f + defsize.CrwXd + 3.f;
  int first = 0;
  for (int line = 1; line <= 2; ++line) {
    fequestcrwmake(id, xl, line, 5.f, line, labels[line - 1], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    // Remembers the number of the first box only; the second is addressed as first + 1, so the two
    // must be made one after the other.
    if (first == 0) first = cross.CrwLastMade;
  }
  fequestcrwopen(first, baskeys.PowderData != 1);
  fequestcrwopen(first + 1, baskeys.PowderData == 1);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The boxes must be read before fequestremove takes the dialog away.
  const bool powder = crwlogicquest(first + 1);
  fequestremove(id);
  if (ich != 0) return false;
  baskeys.PowderData = powder ? 1 : 0;
  iom50(1, 0);
  return true;
}

// True when the structure holds reflections or a powder pattern.
bool hasdata() {
  for (const char* e : {".m90", ".m91", ".m92", ".m95"})
    if (existfile(structurebase() + e)) return true;
  return false;
}

}  // namespace

bool importchoice() {
  // The kind asked for is kept in .m50 only by an import that brings data: a failed or
  // cancelled one leaves .m50 as it was.
  StructureBackup m50;
  const int kind = baskeys.PowderData;
  // The question is put only when none of these three files exists; otherwise the kind follows
  // from ExistM(5), which stands for powder data.
  const bool asked = units.ExistM(5) == 0 && units.ExistM(4) == 0 && units.ExistM(7) == 0;
  if (units.ExistM(5) != 0) baskeys.PowderData = 1;
  else if (!asked) baskeys.PowderData = 0;
  else {
    // The backup has to be taken before askdatakind, because that writes .m50 as soon as the user
    // accepts.
    m50.add(structurebase() + ".m50");
    if (!askdatakind()) return false;
  }
  if (baskeys.PowderData == 1) runslot(componentslots.pwdimport, "pwdimport");
  else runslot(componentslots.importreflections, "importreflections");
  // Success is judged by the files found afterwards, not by a result of the slot. Both .m50 and
  // the value in memory go back, so the two keep agreeing.
  if (asked && !hasdata()) {
    m50.restore();
    baskeys.PowderData = kind;
  }
  return true;
}

// An item below 1 brings up the menu, and the choice is written back through the reference so that
// the caller knows which program to run. RunAfterCommands is cleared first, so a true result can
// only come from the slot called here.
bool setcommands(int& item) {
  control.RunAfterCommands = 0;
  if (item < 1) {
    item = femenu(-1.f, -1.f, {"%Refine", "%Fourier", "%Dist"}, 1, 3, 1, 0, 8);
    if (item < 1) return false;
  }
  if (item == 1) runslot(componentslots.setcommandsrefine, "setcommandsrefine");
  else if (item == 2) runslot(componentslots.setcommandsfourier, "setcommandsfourier");
  else if (item == 3) runslot(componentslots.setcommandsdist, "setcommandsdist");
  return control.RunAfterCommands != 0;
}

// Sets the name directly instead of going through takeover, so the question about a structure
// opened elsewhere is not put.
void continuewithnewstructure(std::string_view path) {
  if (!askyesno({}, "Do you want to continue with the new structure?", false)) return;
  deletepomfiles();
  fechdir(dirpart(path));
  file.StructureName = tofield(namepart(path), 80);
  file.StructureNameLen = idel(file.StructureName);
  refreshcurrentdir();
  deletepomfiles();
  changeusdfile(namepart(path), "opened", "*");
}

}  // namespace vorn
