/*
 * Lists the menu paths by putting the flags that change the menu texts through their eight
 * combinations and collecting the paths not met before. The flags are shared with the rest of the
 * program, so they are saved first and put back afterwards, and the texts are then built again.
 * The spelling search works on that same list.
 */
#include "main/menupaths.h"

#include <algorithm>

#include "main/framestate.h"
#include "main/menutree.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/units.h"
#include "platform/messages/batchrecords.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

namespace {

// A menu text as a command file names it: without the hot-letter mark and outer blanks; a Run
// line by its first word.
std::string named(const std::string& text, bool firstword) {
  std::string t;
  for (char c : usedpart(text))
    if (c != '%') t += c;
  const std::size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  t = t.substr(a);
  // This drops the shortcut: "D%atRed       CtrlA" becomes "DatRed". Both Solution lines become
  // "Solution", and addpaths keeps that path once.
  if (firstword) t = t.substr(0, t.find(' '));
  return t;
}

void addpaths(std::vector<std::string>& out) {
  setmenutexts();
  for (int t = 1; t <= MenuTitles; ++t) {
    const std::string title = named(menutree.TitleText(t), false);
    for (int l = 1; l <= menutree.NLines(t); ++l) {
      const std::string line = title + "->" + named(menutree.MenuText(l, t), t == 3);
      std::vector<std::string> paths;
      for (int s = 1; s <= menutree.NSub(l, t); ++s) paths.push_back(line + "->" + named(menutree.SubText(s, l, t), false));
      // A line with a second level is not a path by itself; only its sublines are.
      if (paths.empty()) paths.push_back(line);
      for (const std::string& p : paths)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
  }
}

}  // namespace

std::vector<std::string> menupaths() {
  const int powder = baskeys.PowderData, locked = units.StructureLocked, simulation = control.PowderSimulation;
  const int developer = framestate.DeveloperLevel;
  // Level 0 leaves the thirteenth Tools line blank, which keeps it out of the count.
  framestate.DeveloperLevel = 0;
  std::vector<std::string> out;
  // The three bits of state are the flags: state 5 is powder data, not locked, simulation on.
  for (int state = 0; state < 8; ++state) {
    baskeys.PowderData = state & 1;
    units.StructureLocked = (state >> 1) & 1;
    control.PowderSimulation = (state >> 2) & 1;
    addpaths(out);
  }
  baskeys.PowderData = powder;
  units.StructureLocked = locked;
  control.PowderSimulation = simulation;
  framestate.DeveloperLevel = developer;
  // Without this the menu would keep the texts of the last state tried, 7.
  setmenutexts();
  return out;
}

std::vector<std::string> nearestmenupaths(std::string_view record, int count) {
  return batchnearest(record, menupaths(), count);
}

}  // namespace vorn
