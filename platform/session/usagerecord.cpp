#include "platform/session/usagerecord.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/existfile.h"
#include "platform/files/febinaryfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

enum class Record { Missing, Unreadable, Read };

std::string usdname(std::string_view name) {
  return std::string(usedpart(name).substr(0, 256)) + ".usd";
}

// Readers are lenient: the bytes up to the first CR or LF among the first 80, split at blanks,
// words cut to 10 characters.
Record readrecord(std::string_view name, std::vector<std::string>& words) {
  words.clear();
  std::string fname = usdname(name);
  if (!existfile(fname)) return Record::Missing;
  int h = feopenbinaryfile(fname);
  if (h < 1) return Record::Unreadable;
  char buf[80];
  int n = fereadbinaryfile(h, buf, 80);
  feclosebinaryfile(h);
  if (n < 0) return Record::Unreadable;
  std::string line(buf, static_cast<std::size_t>(n));
  std::size_t end = line.find_first_of("\r\n");
  if (end == std::string::npos) return Record::Unreadable;
  line = tofield(line.substr(0, end), 80);
  int k = 0;
  std::string word;
  while (k < static_cast<int>(line.size())) {
    kus(line, k, word, 10);
    if (!usedpart(word).empty()) words.push_back(word);
  }
  return Record::Read;
}

bool holds(const std::vector<std::string>& words, std::string_view sought) {
  for (const std::string& w : words)
    if (eqigcase(w, sought)) return true;
  return false;
}

bool recordsays(std::string_view name, std::string_view sought) {
  std::vector<std::string> words;
  return readrecord(name, words) == Record::Read && holds(words, sought);
}

}  // namespace

bool structureexists(std::string_view name) {
  std::string base(usedpart(name));
  if (base.empty()) return false;
  // Each file is asked, so an empty one of the three is removed whatever the others are.
  bool m40 = existfile(base + ".m40");
  bool m50 = existfile(base + ".m50");
  bool m91 = existfile(base + ".m91");
  return m40 || m50 || m91;
}

bool structureopened(std::string_view name) { return recordsays(name, "opened"); }

bool getstructurelocked(std::string_view name) { return recordsays(name, "locked"); }

void changeusdfile(std::string_view name, std::string_view openword, std::string_view lockword) {
  if (usedpart(name).empty() || !structureexists(name)) return;
  std::string fname = usdname(name);
  std::vector<std::string> words;
  bool opened = true, locked = false;
  switch (readrecord(name, words)) {
    case Record::Unreadable:
      return;
    case Record::Read:
      // The state is kept as the readers see it: a record without the word is not opened
      // (not locked); "opened" wins over "closed", "locked" over "unlocked".
      opened = holds(words, "opened");
      locked = holds(words, "locked");
      break;
    case Record::Missing:
      break;
  }
  if (eqigcase(openword, "opened")) opened = true;
  else if (eqigcase(openword, "closed")) opened = false;
  if (eqigcase(lockword, "unlocked")) locked = false;
  else if (eqigcase(lockword, "locked")) locked = true;

  // Written to a copy and renamed into place, so a failure leaves the old record whole.
  std::string copy = fname + ".tmp";
  int unit = nextlogicnumber();
  openfile(unit, copy, "formatted", "unknown");
  if (units.ErrFlag == 1) return;
  std::string line = std::string(opened ? "opened" : "closed") + " " + (locked ? "locked" : "unlocked");
  bool ok = unitwriterecord(unit, line) == UnitOk;
  if (unitclose(unit) != UnitOk) ok = false;
  if (!ok || std::rename(copy.c_str(), fname.c_str()) != 0) std::remove(copy.c_str());
}

}  // namespace vorn
