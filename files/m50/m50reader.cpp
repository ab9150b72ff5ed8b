/*
 * Turns the records of .m50 into 80-character lines and words for the passes that read the basic
 * data. nextline() or valueline() loads a line and sets k to its start, and word() then moves k
 * along it. The error methods report, set ErrFlag and return Fail, so a caller can return their
 * result directly.
 */
#include "files/m50/m50reader.h"

#include <cmath>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {
// The record as 80 characters, TABs made blanks.
void record80(std::string& rec) {
  // Shorter records are padded and longer ones cut, which makes the fixed column tests below valid
  // for an empty record too.
  rec.resize(80, ' ');
  for (std::size_t p = rec.find('\t'); p != std::string::npos; p = rec.find('\t', p + 1)) rec[p] = ' ';
}
}  // namespace

M50Reader::Line M50Reader::nextline() {
  for (;;) {
    const int rc = unitreadrecord(unit, rec);
    if (rc == UnitEnd) return Eof;
    if (rc != UnitOk) return Bad;
    record80(rec);
    if ((rec[0] == 'e' || rec[0] == 'E') && eqigcase(rec, "end")) {
      line = rec;
      // With k at the end of the line, word() finds nothing on the "end" line.
      k = 80;
      return EndLine;
    }
    if (rec[0] == '*' || rec[0] == '#' || rec.compare(0, 2, "--") == 0 ||
        rec.find_first_not_of(' ') == std::string::npos)
      continue;
    if (pass != 21 && rec.compare(0, 3, "ato") == 0) continue;
    vykric(rec);
    line = rec;
    k = 0;
    return Got;
  }
}

// No line is skipped here: a blank line or one starting with "#" counts as a value line.
M50Reader::Line M50Reader::valueline() {
  const int rc = unitreadrecord(unit, rec);
  if (rc == UnitEnd) return Eof;
  if (rc != UnitOk) return Bad;
  record80(rec);
  line = rec;
  k = 0;
  return Got;
}

bool M50Reader::word(std::string& w) {
  // Also covers a reader that has not loaded a line yet.
  if (k >= static_cast<int>(line.size())) return false;
  const int before = k;
  kus(line, k, w);
  w = std::string(usedpart(w));
  if (w.empty()) {
    k = before;
    return false;
  }
  return true;
}

M50Reader::Step M50Reader::readerror() {
  fereaderror(unit);
  units.ErrFlag = 1;
  return Fail;
}

M50Reader::Step M50Reader::unexpectedend() {
  std::string name, form;
  unitinquire(unit, name, form);
  fechybne(-1.f, -1.f, "wrong data on M50 file", "Unexpected end of file " + name, listing, 2);
  units.ErrFlag = 1;
  return Fail;
}

M50Reader::Step M50Reader::limit(const std::string& what) {
  fechybne(-1.f, -1.f, what, "Record : " + std::string(usedpart(line)), listing, 2);
  units.ErrFlag = 1;
  return Fail;
}

void M50Reader::duplicate(const std::string& keyword, const std::string& second) {
  fechybne(-1.f, -1.f, "duplicate occurrence of \"" + keyword + "\"", second, listing, 3);
}

bool m50int(const std::string& word, int& value) {
  if (word.empty() || word.size() > 15) return false;
  // The word is set to the right of the field: "12" becomes thirteen blanks and 12.
  return recread("(i15)", std::string(15 - word.size(), ' ') + word, {value}) == RecOk;
}

bool m50real(const std::string& word, float& value) {
  if (word.empty() || word.size() > 15) return false;
  // Read into a local first, so value keeps its old content when the word is refused.
  float x = 0.f;
  // Beyond 1e18 no value of the basic data is meant, and its fields could not write it back.
  if (recread("(f15.0)", std::string(15 - word.size(), ' ') + word, {x}) != RecOk || !std::isfinite(x) ||
      std::fabs(x) >= 1e18f)
    return false;
  value = x;
  return true;
}

}  // namespace vorn
