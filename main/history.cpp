/*
 * Puts the current structure at the head of the history by writing a new copy of the file: its own
 * pair of records first, then the old pairs read one at a time, less those naming the same
 * structure. The copy takes the place of the old file only if the record writes succeeded.
 * Otherwise it is deleted and a message is shown.
 */
#include "main/history.h"

#include <cstdio>
#include <string>

#include "main/framestate.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"

namespace vorn {

void rewritehistory() {
  const std::string dir(usedpart(framestate.CurrentDir));
  const std::string name = structurebase();
  if (dir.empty() || name.empty()) return;
  if (usedpart(framestate.CurrentDir) == usedpart(worksp.TmpDir)) return;
  if (name.size() >= 2 && name.front() == '#' && name.back() == '#') return;
  const std::string target(usedpart(worksp.HistoryFile));
  if (target.empty()) return;
  // Written beside the file and renamed over it, so that a failure leaves the old history.
  const std::string copy = besidecopy(target);
  const int out = nextlogicnumber();
  if (out <= 0 || unitopen(out, copy, UnitForm::Formatted, "replace") != UnitOk) {
    fechybne(-1.f, -1.f, "the history file \"" + copy + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 0;
    return;
  }
  bool ok = unitwriterecord(out, dir) == UnitOk && unitwriterecord(out, name) == UnitOk;
  const std::string curdir = tofield(dir, 256), curname = tofield(name, 80);
  if (existfile(target)) {
    const int in = nextlogicnumber();
    if (in > 0 && unitopen(in, target, UnitForm::Formatted, "old") == UnitOk) {
      // The current pair is already written, so the count starts at 1 and at most 14 old pairs
      // follow.
      int written = 1;
      std::string d, n;
      // A directory record with no name record after it ends the loop and is dropped.
      while (ok && written < MaxHistory && unitreadrecord(in, d) == UnitOk &&
             unitreadrecord(in, n) == UnitOk) {
        d = tofield(d, 256);
        n = tofield(n, 256);
        // The current name is cut to 80 characters. The length test keeps an old entry whose
        // longer name merely begins with the same 80. A skipped pair does not count towards the
        // limit.
        if (d == curdir && n.substr(0, 80) == curname && usedpart(n).size() <= 80) continue;
        ok = unitwriterecord(out, usedpart(d)) == UnitOk && unitwriterecord(out, usedpart(n)) == UnitOk;
        ++written;
      }
      unitclose(in);
    }
  }
  unitclose(out);
  if (!ok || !replacefile(copy, target)) {
    std::remove(copy.c_str());
    fechybne(-1.f, -1.f, "the history file \"" + target + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 0;
  }
}

}  // namespace vorn
