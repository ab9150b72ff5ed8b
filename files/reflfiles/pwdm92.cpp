/*
 * Moves the powder profile between the .m92 file and the shared blocks pwdp and pwdc. Reading
 * derives the record format from the first line and keeps it in formc.FormatM92, which writing
 * then uses, so the column layout carries over. A first value above 900 separates the profile from
 * the manual background and ends the latter. Writing goes to a temporary copy that takes the real
 * name once it is complete.
 */
#include "files/reflfiles/pwdm92.h"

#include <cstdio>
#include <string>

#include "crystal/const.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/fetmpfiles.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

std::string m92name() { return structurebase() + ".m92"; }

// Closes the unit and sets the flag but cannot stop the reading: the caller has to return right
// after it.
void limit(int unit, const char* text) {
  fechybne(-1.f, -1.f, text, "", 0, 2);
  unitclose(unit);
  units.ErrFlag = 1;
}

}  // namespace

// Both limits belong to the region, and the regions may stand in any order.
bool pwdinskipregion(float x) {
  for (int r = 1; r <= pwdc.NSkip; ++r)
    if (pwdc.SkipLow(r) <= x && x <= pwdc.SkipHigh(r)) return true;
  return false;
}

// For " 10.00  123.0  11.1" the numbers end in columns 6, 13 and 19, so the widths are 6, 7 and 6
// and the result is "(f6.2,f7.1,f6.1)". A number without a point gets 0 decimals.
std::string pwdm92format(std::string_view line) {
  // Each field is measured from the end of the previous one, so its width takes in the
  // blanks in front of the number.
  int w[4] = {0, 0, 0, 0}, d[4] = {-1, -1, -1, -1};
  int n = 0, e = 0;
  bool open = false;
  const int len = idel(line);
  // The loop goes one column past the text, where a supposed blank closes a number that ends the
  // line.
  for (int i = 1; i <= len + 1; ++i) {
    const char c = i <= len ? line[static_cast<std::size_t>(i - 1)] : ' ';
    if (std::string_view("0123456789.+-").find(c) != std::string_view::npos) {
      if (!open) {
        if (n == 3) break;
        ++n;
        open = true;
      }
      if (c == '.') d[n] = i - e;
    } else if (c == ' ' && open) {
      w[n] = i - 1 - e;
      d[n] = d[n] < 0 ? 0 : w[n] - d[n];
      e = i - 1;
      open = false;
    }
  }
  if (n < 3 || open) return "";
  std::string f = "(";
  for (int j = 1; j <= 3; ++j) {
    if (w[j] > 99 || d[j] >= w[j]) return "";
    if (j > 1) f += ",";
    f += "f" + std::to_string(w[j]) + "." + std::to_string(d[j]);
  }
  return f + ")";
}

void pwdm92nacti() {
  units.ErrFlag = 0;
  const std::string name = m92name();
  // An empty file holds no profile: the store stays as it is.
  if (fefilesize(name) == 0) return;
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::string line;
  int rc = unitreadrecord(unit, line);
  if (rc == UnitEnd) {
    unitclose(unit);
    return;
  }
  if (rc != UnitOk) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return;
  }
  // A first line without three numbers (a title) keeps the format in use.
  const std::string format = pwdm92format(line);
  if (!format.empty()) formc.FormatM92 = format;
  // Cleared only after a first record has been read, so the earlier exits leave the stored profile
  // untouched.
  pwdp.NPnts = 0;
  pwdc.NManBckg = 0;
  bool background = false;
  // The first line has served for the format but may also be a point, so it goes through the loop
  // like the others.
  for (; rc == UnitOk; rc = unitreadrecord(unit, line)) {
    if (idel(line) == 0) continue;
    float x[3] = {0.f, 0.f, 0.f};
    int k = 0, ich = 0;
    sttoreal(line, k, x, 1, false, ich);
    if (ich != 0) x[0] = 0.f;  // a word reads as 0
    if (x[0] > 900.f) {
      if (background) break;
      background = true;
      continue;
    }
    if (x[0] <= 0.f) continue;
    // k carries on from the first number. A profile line needs two more values, count and s.u.; a
    // background line needs one.
    sttoreal(line, k, x + 1, background ? 1 : 2, false, ich);
    if (ich != 0) {
      fereaderror(unit);
      units.ErrFlag = 1;
      return;
    }
    if (background) {
      if (pwdc.NManBckg >= MaxManBckg) {
        limit(unit, "the number of manual background points exceeds the limit");
        return;
      }
      ++pwdc.NManBckg;
      pwdc.ManBckgX(pwdc.NManBckg) = x[0];
      pwdc.ManBckgY(pwdc.NManBckg) = x[1];
    } else {
      if (pwdp.NPnts >= MaxPwdPoints) {
        limit(unit, "the number of points exceeds the limit");
        return;
      }
      const int i = ++pwdp.NPnts;
      pwdp.DegPwd(i) = x[0];
      // The sign marks the point as excluded while keeping the size of the count.
      pwdp.YoPwd(i) = pwdinskipregion(x[0]) ? -x[1] : x[1];
      pwdp.YsPwd(i) = x[2];
    }
  }
  // Leaving by the second separator keeps rc at UnitOk, and a file without that separator ends
  // with UnitEnd; both are normal ends.
  if (rc != UnitOk && rc != UnitEnd) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return;
  }
  unitclose(unit);
}

void pwdm92zapis() {
  units.ErrFlag = 0;
  const std::string name = m92name();
  const std::string copy = name + ".tmp";
  deletefile(copy);
  const int unit = nextlogicnumber();
  openfile(unit, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  fetmpfilesadd(copy);
  const std::string& f = formc.FormatM92;
  bool ok = true;
  // Once a write has failed, ok stays false and later calls write nothing, so one check at the end
  // is enough.
  auto put = [&](std::initializer_list<RecOut> items) {
    if (ok && unitwrite(unit, f, items) != RecOk) ok = false;
  };
  for (int i = 1; i <= pwdp.NPnts && ok; ++i) put({pwdp.DegPwd(i), pwdp.YoPwd(i), pwdp.YsPwd(i)});
  put({999.f});
  if (pwdc.NManBckg > 0) {
    for (int i = 1; i <= pwdc.NManBckg && ok; ++i) put({pwdc.ManBckgX(i), pwdc.ManBckgY(i)});
    put({999.f});
  }
  // Closing comes before the rename and its result counts, since buffered data may fail to reach
  // the disk only then. Until the rename succeeds, the previous .m92 is not touched.
  if (unitclose(unit) != UnitOk) ok = false;
  if (ok && std::rename(copy.c_str(), name.c_str()) != 0) ok = false;
  if (!ok) std::remove(copy.c_str());
  fetmpfilesclear(copy);
  if (!ok) {
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
