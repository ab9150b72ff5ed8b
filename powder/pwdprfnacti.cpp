/*
 * Loads the data of the profile viewer into the shared blocks pwdp, prflist and profkr. The entry
 * point takes either the .prf file of the structure or the pattern from pwdm92nacti, and in both
 * cases leaves a calculated curve in YcPwd. A .prf file is read strictly in sequence: a header
 * with PrfKind and NExtraLines, the Bragg records up to their end record, then the profile points.
 * The Bragg reader must therefore leave the unit just behind its end record, or the profile reader
 * would start on the wrong line. The four conversions at the end work on the scales kept in
 * profkr.
 */
#include "powder/pwdprfnacti.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "powder/powder.h"

namespace vorn {

namespace {

constexpr std::size_t RecordWidth = 120;

std::string prfname() { return structurebase() + ".prf"; }

// End and Bad are kept apart because the end of the file is a normal finish for the profile
// points, but a failure inside the header or the Bragg list.
enum class Read { Ok, End, Bad };

// The next record of the unit, cut at width characters.
Read nextline(int unit, std::string& line, std::size_t width) {
  const int rc = unitreadrecord(unit, line);
  if (rc == UnitEnd) return Read::End;
  if (rc != UnitOk) return Read::Bad;
  if (line.size() > width) line.resize(width);
  return Read::Ok;
}

void readfailed(int unit) {
  fereaderror(unit);
  units.ErrFlag = 1;
}

// Puts the elements of the list into the order of indx, following the cycles of the
// permutation, so that no second copy of the list is needed.
void rearrange(int n, std::vector<int>& indx) {
  // indx(k) is the old place of the element that belongs at k. With indx 3, 1, 2 the cycle from 1
  // saves element 1, copies 3 to 1 and 2 to 3, then puts the saved one at 2, which gives the order
  // 3, 1, 2.
  PrfList& b = prflist;
  for (int start = 1; start <= n; ++start) {
    if (indx[static_cast<std::size_t>(start - 1)] <= 0 || indx[static_cast<std::size_t>(start - 1)] == start) {
      continue;
    }
    // The first copy of the cycle overwrites the element at start, so it is kept aside until the
    // cycle closes.
    const float arr = b.BraggArr(start), shift = b.BraggShift(start), in = b.BraggInt(start),
                aux = b.BraggAux(start);
    const int code = b.BraggCode(start);
    int ind[6];
    for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, start);
    int to = start;
    for (;;) {
      const int from = indx[static_cast<std::size_t>(to - 1)];
      // The negative sign marks the place as done, and the test at the top of the loop then skips
      // it as a later start. The permutation is used up by this.
      indx[static_cast<std::size_t>(to - 1)] = -from;
      if (from == start) break;
      b.BraggArr(to) = b.BraggArr(from);
      b.BraggShift(to) = b.BraggShift(from);
      b.BraggInt(to) = b.BraggInt(from);
      b.BraggAux(to) = b.BraggAux(from);
      b.BraggCode(to) = b.BraggCode(from);
      for (int j = 1; j <= 6; ++j) b.BraggInd(j, to) = b.BraggInd(j, from);
      to = from;
    }
    b.BraggArr(to) = arr;
    b.BraggShift(to) = shift;
    b.BraggInt(to) = in;
    b.BraggAux(to) = aux;
    b.BraggCode(to) = code;
    for (int j = 1; j <= 6; ++j) b.BraggInd(j, to) = ind[j - 1];
  }
}

void overflowwarning() {
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield("Unsufficient dimension for BraggArr.", 75);
  infow.TextInfo(2) = tofield("The information about Bragg reflections will be skipped.", 75);
  feinfoout(-1.f, -1.f, "Warning");
}

// The Bragg records up to the end record. False after a reported failure.
bool readbragg(int unit) {
  PrfList& b = prflist;
  // ind has room for six indices. Those beyond ndim are stored as 0 below.
  const int ndim = std::clamp(modul.NDimMax, 3, 6);
  const int lines = profkr.NExtraLines + 1;
  std::vector<int> keys;
  keys.reserve(1024);
  int n = 1;
  std::string line;
  for (;;) {
    Read r = nextline(unit, line, RecordWidth);
    if (r != Read::Ok) {
      readfailed(unit);
      return false;
    }
    int ind[6] = {0, 0, 0, 0, 0, 0}, phase = 0;
    float mult = 0.f, th[2] = {0.f, 0.f}, shift[2] = {0.f, 0.f}, in[2] = {0.f, 0.f};
    std::vector<RecIn> items = {recarrin(ind, ndim), mult, phase};
    // th, shift and in hold two values, so a larger NExtraLines must fail before the loop below
    // fills the list.
    if (lines > 2) {
      readfailed(unit);
      return false;
    }
    for (int l = 0; l < lines; ++l) {
      items.emplace_back(th[l]);
      items.emplace_back(shift[l]);
      items.emplace_back(in[l]);
    }
    if (recread(pwdc.FormatPwd, line, items.data(), static_cast<int>(items.size())) != RecOk) {
      readfailed(unit);
      return false;
    }
    if (ind[0] > 900) break;
    for (int l = 0; l < lines; ++l) {
      const int i = n + l;
      keys.push_back(static_cast<int>(std::lround(10000.0 * th[l])));
      for (int j = 1; j <= 6; ++j) b.BraggInd(j, i) = j <= ndim ? ind[j - 1] : 0;
      b.BraggArr(i) = th[l] - shift[l];
      b.BraggShift(i) = shift[l];
      b.BraggInt(i) = in[l];
      b.BraggAux(i) = mult;
      // The hundreds carry the phase and the units the line: phase 2 gives 102 with one line per
      // record, or 100 and 101 with two.
      b.BraggCode(i) = 100 * (phase - 1) + (lines == 1 ? 2 : l);
    }
    n += lines;
    // n is the next free place, and the next record fills n to n + NExtraLines without a further
    // check, so that room must exist before it is read.
    if (n + profkr.NExtraLines > MaxBragg) {
      overflowwarning();
      profkr.NBragg = 0;
      // The remaining Bragg records are passed over so that the profile can still be read. An
      // overflow costs the Bragg list but is no failure.
      for (;;) {
        r = nextline(unit, line, 80);
        if (r != Read::Ok) {
          readfailed(unit);
          return false;
        }
        if (usedpart(line) == " 999") return true;
      }
    }
  }
  const int nb = n - 1;
  profkr.NBragg = nb;
  if (nb > 1) {
    std::vector<int> indx(static_cast<std::size_t>(nb));
    indexx(nb, keys.data(), indx.data());
    rearrange(nb, indx);
  }
  return true;
}

// The profile records up to 999 or the end of the file. False after a reported failure.
bool readprofile(int unit) {
  std::string line;
  for (;;) {
    const Read r = nextline(unit, line, RecordWidth);
    if (r == Read::End) return true;
    if (r == Read::Bad) {
      readfailed(unit);
      return false;
    }
    // The format takes 10 + 2 * 15 = 40 characters; whatever follows on the line is dropped.
    if (line.size() > 40) line.resize(40);
    float th = 0.f, yo = 0.f, yc = 0.f;
    if (recread("(f10.4,2e15.6)", line, {th, yo, yc}) != RecOk) {
      readfailed(unit);
      return false;
    }
    if (th == 999.f) return true;
    if (pwdp.NPnts >= MaxPwdPoints) {
      fechybne(-1.f, -1.f, "Unsufficient dimension for DegPwd", "", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    const int j = ++pwdp.NPnts;
    pwdp.DegPwd(j) = th;
    pwdp.YoPwd(j) = yo;
    // Kind 0 has no calculated curve of its own, so the absolute observed value stands in, as it
    // does for .m92 data.
    if (profkr.PrfKind == 0) yc = std::fabs(yo);
    pwdp.YcPwd(j) = std::max(yc, 0.f);
  }
}

bool readprf() {
  const int unit = nextlogicnumber();
  openfile(unit, prfname(), "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  std::string line;
  bool ok = nextline(unit, line, RecordWidth) == Read::Ok &&
            recread("(2i5)", line, {profkr.PrfKind, profkr.NExtraLines}) == RecOk && profkr.NExtraLines >= 0;
  if (!ok) {
    readfailed(unit);
    return false;
  }
  ok = readbragg(unit) && readprofile(unit);
  // Reached after a failed reader too, since neither reader closes the unit itself.
  closeifopened(unit);
  return ok;
}

}  // namespace

void pwdprfnacti(int mode) {
  units.ErrFlag = 0;
  profop.UsePrf = mode == 0 && existfile(prfname());
  units.ErrFlag = 0;
  // The counts start from zero here because readprofile counts NPnts upwards from its present
  // value.
  profkr.NBragg = 0;
  profkr.PrfKind = 0;
  profkr.NExtraLines = 0;
  pwdp.NPnts = 0;
  if (!profop.UsePrf) {
    pwdm92nacti();
    if (units.ErrFlag != 0) return;
    for (int i = 1; i <= pwdp.NPnts; ++i) pwdp.YcPwd(i) = std::fabs(pwdp.YoPwd(i));
  } else if (!readprf()) {
    return;
  }
  // An empty pattern is reported but leaves ErrFlag 0, so a caller has to look at NPnts as well.
  if (pwdp.NPnts < 1) {
    fechybne(-1.f, -1.f, "The file doesn't contain profile data", "", 0, 2);
    units.ErrFlag = 0;
  }
}

// Linear maps and their inverses: with XPlMin 50, ThPlMin 10 and PixPerDeg 20, 2theta 12.5 gives x
// 100, and x 100 gives 12.5 back. The inverses need PixPerDeg and PixPerInt other than 0.
float pwdprfth2x(float th) { return profkr.XPlMin + (th - profkr.ThPlMin) * profkr.PixPerDeg; }
float pwdprfx2th(float x) { return profkr.ThPlMin + (x - profkr.XPlMin) / profkr.PixPerDeg; }
float pwdprfint2y(float v) { return profkr.YPlMin + (v - profkr.IntPlMin) * profkr.PixPerInt; }
float pwdprfy2int(float y) { return profkr.IntPlMin + (y - profkr.YPlMin) / profkr.PixPerInt; }

void pwdprfnic() { event.EventType = kEventNone; }

}  // namespace vorn
