/*
 * Turns the distance and angle records of the summary into table rows. Each record is split into
 * words and rebuilt as atom names with their symmetry marks, followed by the values with their
 * s.u. The rows go to a ".tmp" copy, which is moved over the table after at least one row was
 * written and no write failed. The symmetry codes are reset before the first record and put out
 * behind the last row.
 */
#include <string>
#include <vector>

#include "exchange/maketables.h"
#include "exchange/symmetrycode.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn::exchange {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string w;
  for (char ch : line) {
    if (ch == ' ' || ch == '\t') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

// The row of one summary record; false when the record is not a distance or an angle or its
// values cannot be read.
bool row(const std::string& line, int nvalues, std::string& out) {
  const std::vector<std::string> w = words(line.substr(0, 256));
  if (w.empty()) return false;
  const std::string first = w[0].substr(0, 15);
  const int natoms = eqigcase(first, "distance:") ? 2 : eqigcase(first, "angle:") ? 3 : 0;
  // The words are the keyword, the atoms, the values and then one symmetry word per atom: in a
  // distance with two values the symmetry words are w[5] and w[6]. They are not demanded here, a
  // missing one is read as blank below.
  if (natoms == 0 || static_cast<int>(w.size()) < 1 + natoms + nvalues) return false;
  float v[6] = {};
  for (int k = 0; k < nvalues; ++k) {
    int at = 0, ich = 0;
    sttoreal(w[1 + natoms + k], at, &v[k], 1, false, ich);
    if (ich != 0) return false;
  }
  out.clear();
  for (int a = 0; a < natoms; ++a) {
    const std::size_t ci = static_cast<std::size_t>(1 + natoms + nvalues + a);
    std::string mark;
    symmetrycodegetfromcif(tofield(ci < w.size() ? w[ci] : std::string(), 8), mark);
    if (a > 0) out += "-";
    out += w[1 + a].substr(0, 8) + std::string(usedpart(mark));
  }
  // Values come in pairs of value and s.u., so two values make one cell and six make three.
  for (int k = 0; k < nvalues; k += 2) {
    std::string s(15, ' ');
    roundesd(s, v[k], v[k + 1], 6, 0, 0);
    out += ";" + std::string(usedpart(s));
  }
  return true;
}

}  // namespace

bool maketablesdistances(const std::string& base) {
  const std::string summary = base + ".smr", name = base + ".tbd", part = name + ".tmp";
  if (!existfile(summary)) return false;
  const int nvalues = modul.NDimI > 0 ? 6 : 2;
  symmetrycodereset();
  const int in = nextlogicnumber();
  openfile(in, summary, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const int out = nextlogicnumber();
  openfile(out, part, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(in);
    return false;
  }
  bool written = false, ok = true;
  std::string line, text;
  while (unitreadrecord(in, line) == UnitOk) {
    if (!row(line, nvalues, text)) continue;
    ok = ok && unitwriterecord(out, text) == UnitOk;
    written = true;
  }
  symmetrycodeoutput(out);
  unitclose(in);
  if (!written || !ok) {
    unitclose(out, true);
    // Without rows an older table goes too; after a failed write it stays and just the copy is
    // dropped.
    if (!written) deletefile(name);
    return false;
  }
  unitclose(out);
  movefile(part, name, 0);
  return true;
}

}  // namespace vorn::exchange
