/*
 * Merges the data names of a CIF dictionary into the table of known CIF items. updateciffilefrom
 * loads the table into the shared cifkeys block, derives a prefix for each class, and then scans
 * the dictionary, placing each unknown name in a class. If anything was added, the table is
 * written to a new list in the working directory, which may then replace the installed one. The
 * prefixes must be worked out before the scan, because they decide where a name goes.
 */
#include "exchange/updateciffile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "exchange/nacticifkeys.h"
#include "main/testdatafiles.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

const char* const NewList = "cif_new.dat";

// Works directly on the shared cifkeys table and holds only the bookkeeping for it. Classes and
// items count from 1, so prefix[0] is unused.
struct ItemList {
  std::vector<std::string> prefix = std::vector<std::string>(CifKeyClasses + 1);  // lower case
  int classes = 0;  // the highest class that holds a name
  bool found = false;

  std::string name(int i, int j) { return std::string(usedpart(cifkeys.key(i, j))); }

  // A class prefix is the longest beginning its names share: "_cell_length_a" and
  // "_cell_angle_beta" leave "_cell_". A class with fewer than two names gets an empty prefix,
  // which add() never matches.
  void prefixes() {
    for (int j = 1; j <= CifKeyClasses; ++j) {
      int count = 0;
      std::string common;
      for (int i = 1; i <= CifKeyItems; ++i) {
        const std::string n = lowered(name(i, j));
        if (n.empty()) continue;
        if (count++ == 0) {
          common = n;
          continue;
        }
        std::size_t m = 0;
        while (m < common.size() && m < n.size() && common[m] == n[m]) ++m;
        common.resize(m);
      }
      prefix[static_cast<std::size_t>(j)] = count > 1 ? common : "";
      if (count > 0) classes = j;
    }
  }

  // Stores a new name in the class of its prefix, or in a new class.
  void add(const std::string& item) {
    const std::string low = lowered(item);
    // A name the list holds anywhere (a class of one name takes no new names) stays where it is.
    for (int j = 1; j <= CifKeyClasses; ++j)
      for (int i = 1; i <= CifKeyItems; ++i)
        if (lowered(name(i, j)) == low) return;
    int cls = 0;
    // The lowest-numbered class that fits wins, even if a later class has a longer matching
    // prefix.
    for (int j = 1; j <= CifKeyClasses && cls == 0; ++j) {
      const std::string& p = prefix[static_cast<std::size_t>(j)];
      if (!p.empty() && low.compare(0, p.size(), p) == 0) cls = j;
    }
    if (cls == 0) {
      // The new prefix runs through the second underscore: "_cell_length_a" gives "_cell_". A name
      // such as "_cell" has no second one and is passed over.
      const std::size_t second = low.size() > 1 ? low.find('_', 1) : std::string::npos;
      if (low.empty() || low[0] != '_' || second == std::string::npos) return;  // no class prefix
      if (classes >= CifKeyClasses) {
        fechybne(-1.f, -1.f, "all " + std::to_string(CifKeyClasses) + " classes of the CIF item list are in use",
                 "the name \"" + item + "\" is not added", 0, 3);
        return;
      }
      // Setting the prefix at once lets later names of this dictionary join the class, although it
      // holds a single name so far.
      cls = ++classes;
      prefix[static_cast<std::size_t>(cls)] = low.substr(0, second + 1);
      infow.NInfo = 1;
      infow.TextInfo(1) = item.substr(0, second + 1);
      feinfoout(-1.f, -1.f, "NEW CLASS");
    }
    int blank = 0;
    // Running downwards leaves the lowest free place in blank: with places 1 to 3 taken it ends at
    // 4. Zero means that the class is full.
    for (int i = CifKeyItems; i >= 1; --i)
      if (name(i, cls).empty()) blank = i;
    if (blank == 0) {
      fechybne(-1.f, -1.f, "class " + std::to_string(cls) + " of the CIF item list is full",
               "the name \"" + item + "\" is not added", 0, 3);
      return;
    }
    cifkeys.key(blank, cls) = tofield(item, CifKeyLen);
    fechybne(-1.f, -1.f, item, "NEW KEYWORD", 0, 3);
    found = true;
  }

  // Processes one name word; false for a template name, whose list is passed over.
  bool word(const std::string& w) {
    // Tests the last character but one because the name is still quoted here: '_cell_[]' has its
    // bracket just before the closing quote.
    if (w.size() >= 2 && w[w.size() - 2] == ']') return false;
    std::string item = w;
    if (item.size() >= 2 && (item[0] == '\'' || item[0] == '"') && item.back() == item[0])
      item = item.substr(1, item.size() - 2);
    if (!item.empty()) add(item);
    return true;
  }

  void read(int unit) {
    std::string line;
    bool pending = false;  // line holds a record still to be examined
    for (;;) {
      if (!pending && unitreadrecord(unit, line) != UnitOk) return;
      pending = false;
      line = tofield(line, 80);
      int k = 0;
      std::string w;
      kus(line, k, w);
      const bool loop = eqigcase(usedpart(w), "loop_");
      if (loop) kus(line, k, w);
      if (!eqigcase(usedpart(w), "_name")) continue;
      kus(line, k, w);
      // word() runs first in this test, so a single name outside a loop is still added before the
      // scan moves on.
      if (!word(std::string(usedpart(w))) || !loop) continue;
      while (unitreadrecord(unit, line) == UnitOk) {
        line = tofield(line, 80);
        k = 0;
        kus(line, k, w);
        // Only the first word of each record in a loop is taken as a name.
        const std::string first(usedpart(w));
        // This record ends the list but may itself open the next name entry, so it is kept for the
        // outer loop rather than read past.
        if ((!first.empty() && first[0] == '_') || eqigcase(first, "loop_")) {
          pending = true;
          break;
        }
        if (first.empty()) continue;
        if (!word(first)) break;
      }
    }
  }

  // cif_new.dat through a copy renamed into place; false after a reported failure.
  bool write() {
    const std::string copy = std::string(NewList) + "#new";
    const int unit = nextlogicnumber();
    openfile(unit, copy, "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
    unitwriterecord(unit, datafilestamp());
    for (int j = 1; j <= classes; ++j)
      for (int i = 1; i <= CifKeyItems; ++i) {
        const std::string n = name(i, j);
        // Free places are left out; each record carries its item and class numbers, so the gaps
        // lose nothing.
        if (n.empty()) continue;
        std::string rec;
        recwrite("(2i5,2x,a)", {i, j, n}, rec);
        unitwriterecord(unit, usedpart(rec));
      }
    unitclose(unit);
    // The unit is closed before the rename, so the list appears under its final name only when
    // written out.
    if (std::rename(copy.c_str(), NewList) != 0) {
      std::remove(copy.c_str());
      fechybne(-1.f, -1.f, "the file \"" + std::string(NewList) + "\" could not be written", "", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    return true;
  }
};

// cif_new.dat over the installation's list; copyfile writes a copy beside the list and renames
// it over the list, so a failure leaves the old list whole.
void replacelist() {
  const std::string target = cifkeysfilename();
  copyfile(NewList, target);
  // Success is judged by comparing the two files, and the new list is removed only once they
  // agree.
  if (filediff(NewList, target)) {
    fechybne(-1.f, -1.f, "the CIF item list \"" + target + "\" could not be rewritten",
             "the new list stays in \"" + std::string(NewList) + "\"", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  std::remove(NewList);
}

}  // namespace

void updateciffilefrom(const std::string& dictionary) {
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  if (units.ErrFlag != 0) return;
  ItemList list;
  list.prefixes();
  const int unit = nextlogicnumber();
  openfile(unit, dictionary, "formatted", "old");
  if (units.ErrFlag != 0) return;
  list.read(unit);
  closeifopened(unit);
  // Without a new name nothing is written, not even the working copy.
  if (!list.found) {
    femsgout(-1.f, -1.f, "There is no new item");
    return;
  }
  if (!list.write()) return;
  // On refusal the new list stays in the working directory and the installed list is unchanged.
  if (feyesno(-1.f, -1.f, "Do you want to rewrite old files?", 1)) replacelist();
}

void updateciffile() {
  std::string name(256, ' ');
  int ich = 0;
  fefilemanager("Define input file", name, "*.dic", 0, 1, ich);
  const std::string chosen(usedpart(name));
  // Esc or a blank name ends here, before the item table is loaded.
  if (ich != 0 || chosen.empty()) return;
  updateciffilefrom(chosen);
}

}  // namespace vorn
