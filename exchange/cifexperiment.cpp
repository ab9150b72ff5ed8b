// Section 7 of the full CIF: temperature, radiation, diffractometer, the reflection statistics
// of the data reduction or the range and step of the powder profile.
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "files/records/updatesummary.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn::cifout {

namespace {

// The quotes belong to the returned text, because a name with blanks must stay one CIF value. A
// code outside the list gives the bare "?", the CIF sign for an unknown value.
std::string diffractometer(int code) {
  switch (code) {
    case 2: return "'CAD4'";
    case 3: return "'Siemens'";
    case 4: return "'IPDS Stoe'";
    case 7: return "'Oxford Diffraction CCD'";
    case 8: return "'Oxford Diffraction point detector'";
    case 9: return "'Nonius CCD'";
    case 10: return "'Bruker CCD'";
    default: return "?";
  }
}

std::string scanmethod(int code) {
  if (code == 2 || code == 3 || code == 8) return "'\\q/2\\q'";
  if (code == 4) return "'?" "?integration method?" "?'";  // split: no trigraph
  return "?";
}

std::string radiation() {
  if (atomy.Radiation == 1) {
    // LamType is checked before it is used as the index of TubeAnode. Outside 1 to 7, or with a
    // blank entry, the plain 'X-ray' is written; an entry Mo gives 'Mo K\a'.
    if (atomy.LamType < 1 || atomy.LamType > 7) return "'X-ray'";
    const std::string anode(usedpart(atomy.TubeAnode(atomy.LamType)));
    return anode.empty() ? "'X-ray'" : "'" + anode + " K\\a'";
  }
  if (atomy.Radiation == 2) return "'neutron'";
  return "?";
}

// The powder range and step from .m92.
void powderrange(CifRun& r) {
  pwdm92nacti();
  // An error of the read is cleared so that it does not reach later steps; from here on the point
  // count alone decides between values and "?".
  units.ErrFlag = 0;
  const int n = pwdp.NPnts;
  inlinetext(27, 20, n > 0 ? compressedint(n) : "?");
  auto deg = [](float v) {
    std::string s = fixed(v, 8, 3);
    zhusti(s);
    return s;
  };
  inlinetext(4, 20, n > 0 ? deg(pwdp.DegPwd(1)) : "?");
  inlinetext(5, 20, n > 0 ? deg(pwdp.DegPwd(n)) : "?");
  r.step = "?";
  if (n >= 2) {
    const float step = pwdp.DegPwd(2) - pwdp.DegPwd(1);
    // The first difference is the reference, and each later one may be off by at most 0.0005, half
    // of the last decimal printed. Points at 5.000, 5.020 and 5.041 differ by 0.020 and 0.021, so
    // the step stays "?".
    bool regular = step > 0.f;
    for (int i = 3; i <= n && regular; ++i)
      if (std::fabs(pwdp.DegPwd(i) - pwdp.DegPwd(i - 1) - step) > 0.0005f) regular = false;
    if (regular) r.step = shortreal(step, 8, 3);
  }
  inlinetext(6, 20, r.step);
}

// "standards:": the count, the decay and the loop of the standard reflections' indices, which
// go on over the following summary lines.
void standards(CifRun& r) {
  const int nd = modul.NDim;
  std::string line(80, ' '), key;
  int k = 0;
  linefromsummary("standards:", line, k, key, r.summary ? 1 : 0, 1);
  std::string count = "?", decay = "?";
  // A key of "?" means that the summary has no such line. The words are taken in the order of the
  // line, so the decay is looked for only behind a count, and k is then left before the first
  // index.
  if (usedpart(key) != "?") {
    std::string w;
    kus(line, k, w, 15);
    count = usedpart(w).empty() ? "?" : std::string(usedpart(w));
    if (count != "?") {
      kus(line, k, w, 15);
      decay = usedpart(w).empty() ? "?" : std::string(usedpart(w));
    }
  }
  shortvalue(125, 10, count);
  questionitem(123, 10);
  questionitem(124, 10);
  shortvalue(122, 10, decay);
  int n = 0;
  if (count != "?") {
    int ich = 0, kk = 0;
    sttoint(count, kk, &n, 1, false, ich);
    if (ich != 0) n = 0;
  }
  // Stored before the return, so that a missing or unreadable count sets the shared number to 0 as
  // well.
  zakladd.NStd = n;
  if (n <= 0) return;
  std::vector<std::pair<int, int>> cols = {{119, 10}, {120, 10}, {121, 10}};
  // One more column for each index beyond the third, the fourth being item 236; the names must
  // match the nd words of each row below.
  for (int m = 4; m <= nd; ++m) cols.push_back({232 + m, 10});
  loopheader(cols);
  for (int s = 1; s <= n; ++s) {
    std::string row, w;
    for (int i = 1; i <= nd; ++i) {
      kus(line, k, w, 15);
      std::string v(usedpart(w));
      if (v.empty()) v = "?";
      // A word of four or more characters gets a blank of its own, so that -120 does not run into
      // its neighbour.
      row += v.size() >= 4 ? " " + v : std::string(4 - v.size(), ' ') + v;
    }
    put(row);
    // The line is 80 characters long, so k beyond 79 means that it is used up. If the summary ends
    // early, the line is blank and the remaining indices come out as "?".
    if (k > 79 && s < n) {
      // The next line in full; its first word is the key's continuation and is skipped.
      if (unitreadrecord(SummaryUnit, line) != UnitOk) line.clear();
      line = tofield(line, 80);
      k = 0;
      kus(line, k, w, 15);
    }
  }
}

}  // namespace

void experimentaldata(CifRun& r) {
  const bool powder = baskeys.PowderData != 0, tof = baskeys.TimeOfFlight != 0;
  writecifheader("# 7. EXPERIMENTAL DATA");
  questionitem(7, 11);
  if (powder) questionfield(83, 20);
  put("");
  shortvalue(3, 10, shortreal(atomy.DatCollTemp, 8, 3));
  if (powder)
    for (int i : {110, 115, 116}) questionitem(i, 10);
  // The radiation goes to the item that the import reads it from.
  inlinetext(48, 10, radiation());
  // Time-of-flight data have no single wavelength, so these items are left out for them.
  if (!tof) {
    inlinetext(51, 10, shortreal(atomy.LamAve, 10, 6));
    if (!powder) questionitem(109, 10);
    questionitem(45, 10);
  }
  inlinetext(20, 10, powder ? "?" : diffractometer(m94info.difcode));
  if (powder) {
    questionitem(11, 10);
    questionitem(14, 10);
    put("");
    questionitem(31, 20);
    questionfield(32, 20);
    if (tof) {
      for (int i : {66, 69, 3}) questionitem(i, 20);
    } else {
      powderrange(r);
    }
  } else {
    questionitem(12, 10);
    inlinetext(21, 10, scanmethod(m94info.difcode));
    put("");
    shortvalue(93, 10, word(summarywords(r, "number90:", 1), 0));
    const std::vector<std::string> th = summarywords(r, "thmin/max:", 2);
    shortvalue(97, 10, word(th, 0));
    shortvalue(96, 10, word(th, 1));
    const std::vector<std::string> full = summarywords(r, "thfull:", 2);
    shortvalue(95, 10, word(full, 0));
    questionitem(6, 10);
    shortvalue(5, 10, word(full, 1));
    const std::vector<std::string> rave = summarywords(r, "Rave:", 2);
    shortvalue(85, 10, word(rave, 0));
    shortvalue(86, 10, word(rave, 1));
    const int nd = modul.NDim;
    const std::vector<std::string> lim = summarywords(r, "limits90:", 2 * nd);
    // Two limits for each index, in the order of the summary's words; within a pair the higher
    // item number comes first. Four dimensions use eight entries and end at item 142; the table is
    // enough for six.
    const int items[12] = {88, 87, 90, 89, 92, 91, 143, 142, 145, 144, 147, 146};
    for (int i = 0; i < 2 * nd && i < 12; ++i) shortvalue(items[i], 10, word(lim, static_cast<std::size_t>(i)));
    questionitem(94, 10);
    put("");
    standards(r);
  }
  writeciffooter();
}

}  // namespace vorn::cifout
