/*
 * Places the hydrogen group on a scratch copy of the structure, has a difference map computed
 * there and lets the user choose a torsion on it. The group travels to the copy twice: as
 * coordinates in the written model and as the text of a keep command, read back after the change
 * of directory. The scratch directory and the map in it outlive a call, so a later call can skip
 * the calculation until the cleanup removes them. On the way out the directory, commands, model
 * and keep records are put back in that order.
 */
#include "contour/viewer/em40newhlocate.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "contour/viewer/em40runcontour.h"
#include "contour/viewer/em40setcommands.h"
#include "editm40/hydrogens/em40newath.h"
#include "files/m40/iom40.h"
#include "files/commands/makekeywordfile.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/run/refinerun.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

namespace {

std::string scratch;  // the private directory, without a trailing separator

// The warning switch is put back to what it was, not simply turned off.
void quietrefinecommands() {
  const bool warnings = units.IgnoreWarnings;
  units.IgnoreWarnings = true;
  opencommandsrefine();
  units.IgnoreWarnings = warnings;
}

// A directory of its own inside the temporary directory, so that nothing of another run
// there is touched.
bool makescratch() {
  if (!scratch.empty() && std::filesystem::is_directory(scratch)) return true;
  std::string t = std::string(usedpart(worksp.TmpDir));
  if (t.empty()) t = "./";
  if (t.back() != '/') t += '/';
  // mkdtemp replaces the six X in place with a unique ending and creates the directory, so the
  // string must be writable and is the real path afterwards.
  std::string name = t + "vhmap" + "XXXXXX";
  if (mkdtemp(name.data()) == nullptr) {
    fechybne(-1.f, -1.f, "the scratch directory for the map could not be made in \"" + t + "\"", "", 0, 2);
    return false;
  }
  scratch = name;
  fetmpfilesadd(scratch + "/*");
  fetmpfilesadd(scratch);
  return true;
}

}  // namespace

const char* em40newhscratch() { return scratch.c_str(); }

void em40newhcleanup() {
  if (scratch.empty()) return;
  // With an error code remove_all does not throw, and the entries are taken off the list whatever
  // the outcome.
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  fetmpfilesclear(scratch + "/*");
  fetmpfilesclear(scratch);
  scratch.clear();
}

void em40newhlocate(float& angle, int& ich) {
  Keepc& kc = keepc;
  // Cancelled is the starting answer, so a failure on the way leaves ich 1 and the old torsion.
  ich = 1;
  angle = kc.KeepAngle(1);
  const float before = angle;
  // The structure's files hold the state before the group is placed.
  if (newhrun.KeepSwitch) rewritecommandsrefine(1);
  units.ErrFlag = 0;
  iom40(1, 0);
  // Taken before the group is placed, as em40newhapply and the reading back of the command change
  // the records.
  const Keepc entry = kc;
  em40newhapply(true);
  std::string line;
  int err = 0;
  em40keepwritecommand(line, err);
  const std::string b = structurebase();
  bool copied = err == 0 && makescratch();
  for (const char* e : {".m40", ".m50", ".m91"})
    if (copied && !copyfile(b + e, scratch + "/" + b + e)) {
      fechybne(-1.f, -1.f, "the file \"" + b + e + "\" could not be copied to \"" + scratch + "\"", "", 0, 2);
      copied = false;
    }
  // The starting directory is noted before the move, because the way back depends on it.
  fegetcurrentdir();
  const std::string home(usedpart(baskeys.CurrentDir));
  bool moved = false;
  if (copied) {
    moved = fechdir(scratch) == 0;
    fegetcurrentdir();
  }
  if (moved) {
    units.ErrFlag = 0;
    // File names are relative, so after the move this writes the model with the group to the
    // scratch copy and not to the structure.
    iom40(1, 0);
    const std::string anchor = kc.KeepAtName(7, 1);
    quietrefinecommands();
    deletefile(keywordfilename("keep"));
    rewritecommandsrefine(1);
    int bad = 0;
    refkeepreadcommand(line, bad);
    kc.KeepAtName(7, 1) = anchor;
    kc.NKeep = std::max(kc.NKeep, 1);
    // The refinement commands set NKeep to 0; this copy brings the group back after the run.
    const Keepc group = kc;
    // The costly part runs for the first map of a call or when Reused is set; otherwise the map
    // already in the scratch directory is shown again.
    if (bad == 0 && (!newhcall.MapRun || newhcall.Reused)) {
      em40setcommandsrefine();
      em40setcommandsfourier();
      int mode = 0;
      units.ErrFlag = 0;
      refine(mode);
      newhcall.MapRun = true;
      kc = group;
    }
    units.ErrFlag = 0;
    if (bad == 0) em40setcommandscontour();
    if (bad == 0 && units.ErrFlag == 0) {
      em40runcontour(angle, ich);
      newhrun.MapAngle = ich == 0 ? angle : before;
      if (ich != 0) angle = before;
    }
    units.ErrFlag = 0;
  }
  if (moved) {
    // Must come before the model is read, or the scratch copy with the placed group would be
    // loaded.
    fechdir(home);
    fegetcurrentdir();
  }
  if (newhrun.KeepSwitch) quietrefinecommands();
  units.ErrFlag = 0;
  iom40(0, 0);
  kc = entry;
}

}  // namespace vorn
