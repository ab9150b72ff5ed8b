/*
 * Runs the program one command at a time: a pass refreshes the lock state, records the structure
 * in the history, gets a command as three numbers from codal and hands it to dispatch. The
 * directory and name saved near the start of a pass are what the next pass compares with to see
 * whether the structure changed. The saved directory also serves when the window has to be opened
 * again.
 */
#include "main/mainloop.h"

#include <string>

#include "main/codal.h"
#include "main/currentdir.h"
#include "main/dispatch.h"
#include "main/history.h"
#include "main/framestate.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/window/drawing.h"
#include "platform/files/fechdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/window/openworkspace.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// LockWarned is -1 once the warning was shown and returns to 0 when the structure is unlocked. A
// structure locked while open gets the short text, a newly selected one the long text. Passes that
// follow on the same locked structure stay silent.
void lockwarning() {
  if (units.StructureLocked == 0) {
    framestate.LockWarned = 0;
    return;
  }
  const bool same = framestate.CurrentDir == framestate.SavedDir &&
                    tofield(file.StructureName, 80) == tofield(framestate.SavedName, 80);
  if (same && framestate.LockWarned == -1) return;
  if (same) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("The structure has been locked.", 75);
  } else {
    infow.NInfo = 3;
    infow.TextInfo(1) = tofield("The selected structure is locked. All changes of the basic", 75);
    infow.TextInfo(2) = tofield("structure files will be ignored. If necessary you can unlock", 75);
    infow.TextInfo(3) = tofield("the structure by \"File->Structure->Unlock\".", 75);
  }
  feinfoout(-1.f, -1.f, "WARNING");
  framestate.LockWarned = -1;
}

}  // namespace

// Kind and menu are the title and line positions of the menu tables: 3 is Run, where every line
// needs a structure, while Tools (5) falls through to false.
bool needsstructure(int kind, int menu) {
  switch (kind) {
    case 1: return menu == 2 || menu == 3;
    case 2: return menu >= 2;
    case 3: return true;
    case 4: return menu >= 1 && menu <= 3;
  }
  return false;
}

void mainpass() {
  framestate.RefineInteractive = 1;
  units.StructureLocked = file.StructureNameLen > 0 && getstructurelocked(structurebase()) ? 1 : 0;
  lockwarning();
  // Saved only after lockwarning, which still needs the values of the previous pass.
  framestate.SavedDir = framestate.CurrentDir;
  framestate.SavedName = tofield(file.StructureName, 80);
  rewritehistory();
  // A command may leave another phase current. The basic phase is restored at any developer level;
  // only the message depends on it.
  if (metrics.KPhaseBasic != metrics.KPhase) {
    if (framestate.DeveloperLevel == 1) fechybne(-1.f, -1.f, "KPhase<>KPhaseBasic", "", 0, 2);
    metrics.KPhase = metrics.KPhaseBasic;
  }
  int kind = 0, menu = 0, item = 0;
  codal(kind, menu, item);
  if (needsstructure(kind, menu) && file.StructureNameLen < 1) {
    fechybne(-1.f, -1.f, "blank filename of the structure", "", 0, 2);
    // In the menu tables 1, 4, 1 is File, Structure, Open, so the user is asked for a structure
    // instead of getting the command chosen.
    kind = 1;
    menu = 4;
    item = 1;
  }
  // False from dispatch skips the closing of files and the clearing of the window below.
  if (!dispatch(kind, menu, item)) {
    // A structure opened, saved or changed by its command shows in the status line at once.
    if (baskeys.GraphicsOn) febottominfo(" ");
    return;
  }
  if (!baskeys.GraphicsOn) {
    // Batch mode, or a command that closed the window (Preferences): the settings are read
    // again and the window opens with them.
    openworkspace();
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    framestate.CurrentDir = framestate.SavedDir;
    fechdir(usedpart(framestate.CurrentDir));
  }
  closeallfiles();
  // The next menu is drawn on an empty black main area, whatever the command left behind.
  if (baskeys.GraphicsOn) {
    fedeferoutput();
    femakegrwin(0.f, 0.f, 14.f, 0.f);
  }
}

void mainloop() {
  batchstartcounting();
  for (;;) mainpass();
}

}  // namespace vorn
