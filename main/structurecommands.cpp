#include "main/structurecommands.h"

#include <string>

#include "platform/metrics.h"
#include "main/componentslots.h"
#include "main/currentdir.h"
#include "main/main.h"
#include "main/question.h"
#include "main/standins.h"
#include "platform/baskeys.h"
#include "platform/deletepomfiles.h"
#include "platform/existfile.h"
#include "platform/fechdir.h"
#include "toolkit/fefilemanager.h"
#include "toolkit/fehistory.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fixedstrings.h"
#include "platform/messages.h"
#include "platform/units.h"
#include "platform/usagerecord.h"
#include "platform/wholefiles.h"

namespace vorn {

namespace {

std::string current() {
  return std::string(usedpart(file.StructureName.substr(0, file.StructureNameLen)));
}

const char* OpenedLine = "The structure is probably opened by another user or task.";

void backtosaved() {
  fechdir(usedpart(mainprog.SavedDir));
  refreshcurrentdir();
}

void reopencurrent() {
  if (file.StructureNameLen > 0) changeusdfile(current(), "opened", "*");
}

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
  for (int i = 1; i <= 9; ++i)
    if (units.ExistM(i) != 0) copyfile(current() + std::string(usedpart(units.ExtM(i))), target + std::string(usedpart(units.ExtM(i))));
  if (!askyesno({}, "Do you want to continue with the new structure?", false)) return;
  deletepomfiles();
  fechdir(dirpart(target));
  refreshcurrentdir();
  takeover(namepart(target));
}

}  // namespace

bool takeover(std::string_view name) {
  const std::string n(usedpart(name));
  if (!n.empty() && structureopened(n) && !askyesno({OpenedLine}, "Do you want to continue anyhow?", false)) {
    backtosaved();
    return false;
  }
  file.StructureName = tofield(n, 80);
  file.StructureNameLen = idel(file.StructureName);
  deletepomfiles();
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
      takeover(usedpart(name));
      return;
    }
    case 2: {
      std::string name(256, ' ');
      int focus = 0;
      units.ErrFlag = 0;
      fehistory(name, focus);
      if (units.ErrFlag != 0) {
        backtosaved();
        return;
      }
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
      notbuilt("Copy in dialog");
      return;
    }
    case 5:
      deletepomfiles();
      takeover("");
      return;
    case 6:
      changeusdfile(current(), "*", units.StructureLocked == 0 ? "locked" : "unlocked");
      return;
  }
}

void importchoice() {
  if (units.ExistM(5) != 0) baskeys.PowderData = 1;
  else if (units.ExistM(4) != 0 || units.ExistM(7) != 0) baskeys.PowderData = 0;
  else {
    // The dialog of the kind of data is not built yet.
    notbuilt("import choice dialog");
    return;
  }
  if (baskeys.PowderData == 1) runslot(componentslots.pwdimport, "pwdimport");
  else runslot(componentslots.importreflections, "importreflections");
}

bool setcommands(int& item) {
  if (item < 1) {
    notbuilt("femenu");
    return false;
  }
  if (item == 1) runslot(componentslots.setcommandsrefine, "setcommandsrefine");
  else if (item == 2) runslot(componentslots.setcommandsfourier, "setcommandsfourier");
  else if (item == 3) runslot(componentslots.setcommandsdist, "setcommandsdist");
  return false;
}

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
