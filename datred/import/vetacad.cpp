/*
 * Scans the CAD4 file forward for the next record of the wanted kind and drops records of other
 * kinds on the way. One record can be held over between calls, and it is used up before the file
 * is read again.
 */
#include "datred/import/vetacad.h"

#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

std::string pushed;
bool havepushed = false;

// The kind: the first word within columns 1 to 4; false when it is no integer.
bool recordkind(const std::string& line, int& kind) {
  const std::string head = line.substr(0, 4);
  const auto b = head.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  auto e = head.find(' ', b);
  if (e == std::string::npos) e = head.size();
  // Only the first word counts: "12 3" is kind 12.
  const std::string word = head.substr(b, e - b);
  return recread("(i4)", word, {kind}) == RecOk;
}

}  // namespace

int vetacad(std::string& line, int kind, int mode) {
  if (mode == 1) {
    unitrewind(Cad4Unit);
    havepushed = false;
  }
  for (;;) {
    std::string rec;
    if (havepushed) {
      rec = pushed;
      havepushed = false;
    } else {
      const int rc = unitreadrecord(Cad4Unit, rec);
      if (rc == UnitEnd) return 1;
      if (rc != UnitOk) return 2;
      // A leading control character would otherwise occupy one of the four columns in which the
      // kind is looked for.
      if (!rec.empty() && static_cast<unsigned char>(rec[0]) < 32) rec.erase(0, 1);
      if (rec.find_first_not_of(' ') == std::string::npos) continue;
      // A very short record or one that starts with $ counts as the end of the data, not as an
      // error.
      if (idel(rec) < 4 || rec[0] == '$') return 1;
      if (zakladd.Cad4Blank != 0) rec.insert(0, 1, ' ');
      rec = tofield(rec, 80);
    }
    int k = 0;
    if (!recordkind(rec, k)) {
      line = rec;
      return 2;
    }
    if (k == kind) {
      line = rec;
      return 0;
    }
    if (kind == 19 && k == 1) {
      pushed = rec;
      havepushed = true;
      line = std::string(80, ' ');
      return 0;
    }
  }
}

}  // namespace vorn
