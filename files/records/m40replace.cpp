/*
 * Puts a newly written copy in the place of a structure file. A caller takes the name from
 * m40copyname, writes the copy, then ends with m40replace or structurefilereplace, or gives up
 * with m40discard. The rename runs at once or on a thread; the state of that thread is held in
 * behind, which has room for one rename, so the next replacement first settles the last.
 */
#include "files/records/m40replace.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writefailure.h"

namespace vorn {

namespace {

const std::string_view TrailingMark = "**********";

bool replacebehind = false;

// The rename left to a thread of its own, until it is settled.
struct Behind {
  // Destroying a thread that is still joinable ends the program, so a rename under way at exit is
  // waited for.
  ~Behind() {
    if (thread.joinable()) thread.join();
  }
  std::thread thread;
  std::string copy, name;
  // pending stays set after the thread has ended, until structurefilesettled collects the result;
  // ok may be read only after the join.
  bool pending = false, ok = true;
};
Behind behind;

void replacefailed(const std::string& name) {
  // The reason is the copy's when its writing failed, the target's when the rename did.
  reportwritefailure("the new version cannot be put in place of the file:", name, name + ".tmp");
  units.ErrFlag = 1;
}

// True when the whole trailing section (or none) reached the copy.
bool copytrailing(int unit, const std::string& target) {
  const int old = nextlogicnumber();
  if (old < 0) return false;
  if (unitopen(old, target, UnitForm::Formatted, "old") != UnitOk) return true;  // no old file
  std::string line;
  bool inside = false;
  bool ok = true;
  for (;;) {
    const int code = unitreadrecord(old, line);
    if (code == UnitEnd) break;
    if (code != UnitOk) {
      ok = false;
      break;
    }
    // Once the mark is met inside stays set, so that line and those after it are copied.
    if (!inside) inside = line.find(TrailingMark) != std::string::npos;
    if (inside && unitwriterecord(unit, usedpart(line)) != UnitOk) {
      ok = false;
      break;
    }
  }
  unitclose(old);
  return ok;
}

}  // namespace

std::string m40copyname(std::string_view target) {
  // A pending rename may still be using a copy of this same name.
  structurefilesettled();
  std::string copy = std::string(usedpart(target)) + ".tmp";
  fetmpfilesadd(copy);
  return copy;
}

void m40replace(int unit, std::string_view target) {
  const std::string name(usedpart(target));
  if (!copytrailing(unit, name)) {
    fechybne(-1.f, -1.f, "the trailing section of the old file cannot be kept, the file is left unchanged:", name, 0, 2);
    m40discard(unit, name);
    units.ErrFlag = 1;
    return;
  }
  structurefilereplace(unit, name);
}

void structurefilereplace(int unit, std::string_view target) {
  if (!structurefilesettled()) {
    m40discard(unit, target);
    return;
  }
  const std::string name(usedpart(target));
  const std::string copy = name + ".tmp";
  if (unitclose(unit) != UnitOk) {
    replacefailed(name);
    m40discard(unit, name);
    return;
  }
  if (replacebehind) {
    behind.copy = copy;
    behind.name = name;
    behind.pending = true;
    try {
      // The thread reads the names from behind, because the local ones are gone once this function
      // returns.
      behind.thread = std::thread([] { behind.ok = replacefile(behind.copy, behind.name); });
    } catch (const std::system_error&) {
      behind.ok = replacefile(copy, name);  // no thread to be had: here and now
    }
    return;
  }
  if (!replacefile(copy, name)) {
    replacefailed(name);
    m40discard(unit, name);
    return;
  }
  fetmpfilesclear(copy);
}

void structurereplacebehind(bool on) { replacebehind = on; }

bool structurefilesettled() {
  if (!behind.pending) return true;
  if (behind.thread.joinable()) behind.thread.join();
  // Cleared before the result is reported: a failure is told once, and a second call returns true.
  behind.pending = false;
  if (!behind.ok) {
    replacefailed(behind.name);
    std::remove(behind.copy.c_str());
  }
  fetmpfilesclear(behind.copy);
  return behind.ok;
}

void m40discard(int unit, std::string_view target) {
  const std::string copy = std::string(usedpart(target)) + ".tmp";
  // The unit may be closed already, as after a failed rename; then only the file is removed.
  if (unitopened(unit)) unitclose(unit, true);
  std::remove(copy.c_str());
  fetmpfilesclear(copy);
}

}  // namespace vorn
