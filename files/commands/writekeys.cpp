// Writing a command block into a copy of .l51, and saving the copy.
#include "files/commands/writekeys.h"

#include <cmath>
#include <string>
#include <vector>

#include "files/m50/iom50.h"
#include "platform/blocks/control.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/nactic.h"
#include "files/commands/najdi.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/questions/feyesnoall.h"

namespace vorn {

WriteKeysCalls writekeyscalls;

namespace {

// What writekeys leaves for dopiskeys.
struct Pending {
  bool active = false;    // both files are open
  bool complete = false;  // .l51 has been read to its end
  bool contour = false;
  bool writefailed = false;
  std::string copy;
};
Pending pending;

std::string l51name() { return structurebase() + ".l51"; }

void put(std::string_view line) {
  if (unitwriterecord(CommandCopyUnit, line) != UnitOk) pending.writefailed = true;
}

bool firstwordisend(const std::string& line) {
  int k = 0;
  std::string word;
  kus(line, k, word);
  return eqigcase(word, "end");
}

// A real in its shortest free form. Values that six decimals cannot hold go in E form, so
// that nothing is written as asterisks or rounded to zero.
std::string realtext(float x) {
  const float a = std::fabs(x);
  const bool eform = a >= 99999.f || (a != 0.f && a < 1e-4f);
  std::string s;
  recwrite(eform ? "(e15.6)" : "(f12.6)", {x}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string keywordpair(int i) {
  const Nactic& n = nactic;
  const std::string value = i <= n.NKeyInt ? std::to_string(n.KeyValue(i).i) : realtext(n.KeyValue(i).r);
  return std::string(usedpart(n.KeyName(i))) + " " + value;
}

// Changed keywords as name-value pairs, several to a line. A keyword whose name begins with
// "#" (a free slot put to use) never opens a line, where it would read as a comment: it
// takes the pair before it along, or the pair of slot 1 at its value when it comes first.
void writechangedkeywords() {
  const Nactic& n = nactic;
  std::string line, lastpair;
  for (int i = 1; i <= n.NKeyInt + n.NKeyReal && i <= MaxKeySlots; ++i) {
    if (i <= n.NKeyInt ? n.KeyValue(i).i == n.KeyDefault(i).i : n.KeyValue(i).r == n.KeyDefault(i).r)
      continue;
    const std::string pair = keywordpair(i);
    const bool hashname = pair[0] == '#';
    if (!line.empty() && line.size() + 1 + pair.size() >= 78) {
      if (hashname && line.size() > lastpair.size()) {
        put(line.substr(0, line.size() - lastpair.size() - 1));
        line = lastpair;
      } else {
        put(line);
        line.clear();
      }
    }
    if (line.empty() && hashname) line = keywordpair(1);
    line = line.empty() ? pair : line + " " + pair;
    lastpair = pair;
  }
  if (!line.empty()) put(line);
}

}  // namespace

void writekeys(std::string_view name) {
  pending = Pending{};
  const int bu = units.CommandUnit;
  openfile(bu, l51name(), "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(bu);
    return;
  }
  std::string copy = "vcmd";
  int len = 0;
  createtmpfile(copy, len, 0);
  copy = std::string(usedpart(copy));
  fetmpfilesadd(copy);
  openfile(CommandCopyUnit, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    fetmpfilesclear(copy);
    closeifopened(bu);
    return;
  }
  pending.active = true;
  pending.copy = copy;
  pending.contour = eqigcase(name, "contour");

  bool found = false;
  std::string rec;
  for (;;) {
    if (unitreadrecord(bu, rec) != UnitOk) {
      pending.complete = true;
      break;
    }
    if (najdihead(tofield(rec, 80), name)) {
      found = true;
      break;
    }
    put(rec);
  }
  std::string head(usedpart(name));
  if (!eqigcase(name, "refine") && metrics.NPhase > 1)
    head += " " + std::string(usedpart(metrics.PhaseName(metrics.KPhase)));
  if (pending.contour) {
    // The contour component writes the rest of its block itself; a new block gets its head.
    put(found ? rec : head);
    put("");
    if (!found) writechangedkeywords();
    return;
  }
  // The old block is passed over; the new one takes its place.
  while (found) {
    if (unitreadrecord(bu, rec) != UnitOk) {
      pending.complete = true;
      break;
    }
    if (firstwordisend(rec)) break;
  }
  put(head);
  put(usedpart(title.BlockTitle));
  writechangedkeywords();
}

void dopiskeys(int mode) {
  control.RunAfterCommands = 0;
  const int bu = units.CommandUnit;
  if (!pending.active) {
    closeifopened(bu);
    return;
  }
  const std::string copy = pending.copy;
  const std::string l51 = l51name();
  if (!pending.complete) {
    std::string rec;
    while (unitreadrecord(bu, rec) == UnitOk) put(rec);
  }
  if (unitclose(CommandCopyUnit) != UnitOk) pending.writefailed = true;
  unitclose(bu);
  const bool contour = pending.contour;
  const bool failed = pending.writefailed;
  pending = Pending{};

  int answer = 2;
  if (failed) {
    fechybne(-1.f, -1.f, "the file \"" + copy + "\" could not be written", "", 0, 2);
  } else if (!filediff(copy, l51)) {
    if (!contour && mode != 1)
      answer = feyesno(-1.f, -1.f, "Do you want to start the program?", 1) ? 4 : 2;
  } else if (!contour) {
    if (mode == 1)
      answer = 1;
    else
      feyesnostart(-1.f, -1.f, "Do you want to save new commands?", 3, answer);
  } else if (writekeyscalls.contoursave != nullptr) {
    answer = writekeyscalls.contoursave(mode);
    if (answer == 0) return;
  }

  if (answer == 1 || answer == 3) {
    // The basic data are read first, so that writing .m50 keeps them and takes the new blocks.
    iom50(0, 0);
    if (units.ErrFlag == 0) {
      movefile(copy, l51, 0);
      iom50(1, 0);
      if (units.ErrFlag == 0) iom50(0, 0);
    } else {
      answer = 2;
    }
  }
  deletefile(copy);
  fetmpfilesclear(copy);
  control.RunAfterCommands = answer > 2 ? 1 : 0;
  closeifopened(bu);
}

}  // namespace vorn
