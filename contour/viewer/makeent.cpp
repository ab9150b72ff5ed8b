// The coordinate file .ent: the written positions in the order of their distance from the
// map's centre, then the bonds between them within the limits of their atom types.
#include "contour/viewer/makeent.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestselw.h"

namespace vorn {

// Writes the positions with positive weight to a .ent file and adds the bonds the user accepts.
// makeent numbers the positions in the order given by written, stores their transformed
// coordinates in pdf and then calls conect, which measures distances from those stored values and
// therefore has to run afterwards. Both append to entlines, and the whole list goes to disk at the
// end of makeent. The limits used for bonding sit in bondlimits and carry over from one export to
// the next.
Bondlimits bondlimits;

namespace {

// The records of the file being made; CONECT records keep their trailing blanks.
std::vector<std::string> entlines;

void put(const std::string& line) { entlines.push_back(line); }

// The written positions in output order: their slots in pdf.
std::vector<int> written() {
  // makeent and conect both take their numbering from this list, so the serials in CONECT records
  // match those in ATOM records as long as order and weights do not change between the two calls.
  std::vector<int> out;
  for (int i = 1; i <= pdf.NItems; ++i) {
    const int j = pdf.ItemOrder(i);
    if (pdf.ItemWeight(j) > 0.f) out.push_back(j);
  }
  return out;
}

int typeof_(int slot) { return cm4.AtType(pdf.ItemAtom(slot)); }

std::string symbol(int slot) {
  const int t = typeof_(slot);
  // A type outside the formula's list gives an empty symbol, so the record is still written, with
  // blanks in that place.
  return t >= 1 && t <= atomy.NAtFormula ? std::string(usedpart(atomy.AtTypeName(t, metrics.KPhase))) : "";
}

// Element symbol and serial, (a2,i3) without blanks.
std::string label(int slot, int serial) {
  std::string s;
  recwrite("(a2,i3)", {RecOut(tofield(symbol(slot), 2)), serial}, s);
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

void setlimits() {
  Bondlimits& b = bondlimits;
  const int n = atomy.NAtFormula;
  // With an unchanged number of types the limits the user entered earlier stay in force.
  if (b.set && b.ntypes == n) return;
  // A changed number of types starts the tables again.
  b.ntypes = n;
  // ntypes has to be set before this point because min and max compute their offsets from it: with
  // 4 types the pair (2,3) lies at 1 * 4 + 3 - 1 = 6.
  b.dmin.assign(static_cast<std::size_t>(n * n), 0.f);
  b.dmax.assign(static_cast<std::size_t>(n * n), 0.f);
  const int k = metrics.KPhase;
  // The default upper limit is half the sum of the two radii, so 1.5 and 1.1 give 1.3; the lower
  // limit starts at 0.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) b.max(i, j) = 0.5f * (atomy.AtRadius(i, k) + atomy.AtRadius(j, k));
  b.set = true;
}

void storepair(int a, int bb, int fmin, int fmax) {
  Bondlimits& b = bondlimits;
  float lo = b.min(a, bb), hi = b.max(a, bb);
  fequestrealfromedw(fmin, lo);
  fequestrealfromedw(fmax, hi);
  // Both orders of the pair are written, since conect looks a pair up in the order in which the
  // positions happen to come.
  b.min(a, bb) = b.min(bb, a) = lo;
  b.max(a, bb) = b.max(bb, a) = hi;
}

// The "Distance limits" dialog; false after Esc, with the tables as they were.
bool limitsdialog() {
  Bondlimits& b = bondlimits;
  // Switching between pairs writes straight into the shared tables, so this copy is what Esc
  // brings back.
  const Bondlimits kept = b;
  const int n = b.ntypes;
  const int k = metrics.KPhase;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 100.f, 0, std::max(n, 2), "Distance limits", 0, colors.ColorLightGray, 0, 0);
  int left = 0, right = 0;
  for (int g = 1; g <= 2; ++g)
    for (int t = 1; t <= n; ++t) {
      fequestselwmake(id, g == 1 ? 5.f : 20.f, t, usedpart(atomy.AtTypeFull(t, k)), 10.f, defsize.SelwYd, 1, g);
      // Just the first button of each group is remembered; the type is later found as an offset
      // from it, which relies on the buttons being numbered consecutively.
      if (t == 1) (g == 1 ? left : right) = selw.SelwLastMade;
      fequestselwopen(selw.SelwLastMade, t == 1);
    }
  // Puts the two fields near the middle of the type rows: 6 types give rows 3 and 4. A single type
  // needs rows 1 and 2, hence the minimum of two rows for the dialog.
  const int line = std::max(1, n / 2);
  fequestedwmake(id, 40.f, line, 66.f, line, "d(min)", "L", 30.f, defsize.EdwYd, 0);
  const int fmin = edw.EdwLastMade;
  fequestedwmake(id, 40.f, line + 1, 66.f, line + 1, "d(max)", "L", 30.f, defsize.EdwYd, 0);
  const int fmax = edw.EdwLastMade;
  int a = 1, bb = 1;
  auto fill = [&]() {
    fequestrealedwopen(fmin, b.min(a, bb), false, false);
    fequestrealedwopen(fmax, b.max(a, bb), false, false);
  };
  fill();
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    if (event.CheckType == kEventSelection && ((c >= left && c < left + n) || (c >= right && c < right + n))) {
      // The fields still belong to the old pair here. They must be stored before a or bb changes,
      // or the values would land in the new pair.
      storepair(a, bb, fmin, fmax);
      if (c >= left && c < left + n)
        a = c - left + 1;
      else
        bb = c - right + 1;
      fill();
      event.EventType = kEventEditWindow;
      event.EventNumber = fmin;
      event.EventNumberAbs = edw.EdwFr + fmin - 1;
    } else {
      nebylosetren();
    }
  }
  // The pair on display has not been stored by a switch, so it is taken over on confirmation.
  if (ich == 0) storepair(a, bb, fmin, fmax);
  fequestremove(id);
  if (ich != 0) b = kept;
  return ich == 0;
}

// The "Bonds for" dialog of one centre; partners[i] cleared when unticked. False after Esc.
bool bondsdialog(const std::string& centre, const std::vector<std::string>& labels, std::vector<bool>& keep) {
  const int np = static_cast<int>(labels.size());
  int id = nextquestid();
  // Four boxes share a row: 9 partners need (9 - 1) / 4 + 1 = 3 rows.
  fequestcreate(id, -1.f, -1.f, 225.f, 0, (np - 1) / 4 + 1, "Bonds for " + centre, 0, colors.ColorLightGray, 0, 0);
  const float xs[4] = {5.f, 60.f, 115.f, 170.f};
  int first = 0;
  for (int i = 0; i < np; ++i) {
    const float x = xs[i % 4];
    const int line = i / 4 + 1;
    fequestcrwmake(id, x + defsize.CheckXd + 3.f, line, x, line, labels[static_cast<std::size_t>(i)], "L",
                   defsize.CheckXd, defsize.CheckYd, 1, 0);
    if (i == 0) first = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, true);
  }
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType != kEventCheckBox) nebylosetren();
  }
  // The boxes are read while the dialog still exists, as offsets from the first one.
  for (int i = 0; i < np; ++i) keep[static_cast<std::size_t>(i)] = crwlogicquest(first + i);
  fequestremove(id);
  return ich == 0;
}

}  // namespace

void makeent() {
  for (int k = 1; k <= 3; ++k) mapy.XMin(k) = -conplane.PlaneShift(k);
  const std::string name = std::string(usedpart(file.StructureName)) + ".ent";
  // Written beside the file and renamed over it when complete.
  const std::string copy = name + ".tmp";
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  if (!out) {
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be opened", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  entlines.clear();
  int n = 0;
  for (const int j : written()) {
    ++n;
    float x[3] = {pdf.ItemX(1, j), pdf.ItemX(2, j), pdf.ItemX(3, j)}, s[3];
    prevod(0, x, s);
    // conect takes its distances from these values, not from the fractional ones.
    for (int k = 1; k <= 3; ++k) pdf.ItemSecX(k, j) = s[k - 1];
    std::string line = std::string(80, ' ');
    line.replace(0, 4, "ATOM");
    std::string f;
    recwrite("(i5)", {n}, f);
    line.replace(6, 5, f);
    const std::string sym = symbol(j);
    // The symbol is right-aligned to end in column 14: "C" fills column 14, "FE" columns 13 and
    // 14.
    line.replace(static_cast<std::size_t>(14 - static_cast<int>(sym.size())), sym.size(), sym);
    recwrite("(i4)", {n}, f);
    line.replace(22, 4, f);
    recwrite("(3f8.3,2f6.2)", {s[0], s[1], s[2], pdf.ItemWeight(j), 1.f}, f);
    line.replace(30, 36, f);
    put(std::string(usedpart(line)));
    recwrite("('REMARK    ',a8,3f9.6)", {RecOut(tofield(cm4.Atom(pdf.ItemAtom(j)), 8)), x[0], x[1], x[2]}, f);
    put(std::string(usedpart(f)));
  }
  // Leaving the bond dialogs with Esc does not stop the export; the records gathered so far are
  // written.
  conect();
  for (const std::string& l : entlines) out << l << '\n';
  out.close();
  entlines.clear();
  std::error_code ec;
  // Checked after close, so that errors appearing while the last buffer is flushed count too. In
  // that case the rename is left out and an existing .ent file stays as it was.
  if (out.fail()) {
    ec = std::make_error_code(std::errc::io_error);
  } else {
    std::filesystem::rename(copy, name, ec);
  }
  if (ec) {
    std::filesystem::remove(copy, ec);
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
  }
}

void conect() {
  setlimits();
  if (!limitsdialog()) return;
  const std::vector<int> pos = written();
  const int np = static_cast<int>(pos.size());
  for (int c = 0; c < np; ++c) {
    const int j = pos[static_cast<std::size_t>(c)];
    std::vector<int> partners;
    std::vector<std::string> labels;
    // Starting after the centre visits each pair once, so a bond is listed under the lower of its
    // two serials only.
    for (int m = c + 1; m < np; ++m) {
      const int q = pos[static_cast<std::size_t>(m)];
      double d2 = 0.;
      for (int k = 1; k <= 3; ++k) {
        const double e = pdf.ItemSecX(k, j) - pdf.ItemSecX(k, q);
        d2 += e * e;
      }
      const float d = static_cast<float>(std::sqrt(d2));
      const int t1 = typeof_(j), t2 = typeof_(q);
      if (t1 < 1 || t2 < 1 || t1 > bondlimits.ntypes || t2 > bondlimits.ntypes) continue;
      // The lower limit is exclusive and the upper inclusive. With the default minimum of 0, two
      // positions at the same place are therefore not bonded.
      if (!(bondlimits.min(t1, t2) < d && d <= bondlimits.max(t1, t2))) continue;
      partners.push_back(m + 1);
      std::string f;
      recwrite("(f8.3)", {d}, f);
      labels.push_back(label(q, m + 1) + f);
    }
    if (partners.empty()) continue;
    std::vector<bool> keep(partners.size(), true);
    // Esc for one centre ends the search for the centres after it as well, while the records of
    // earlier centres remain.
    if (!bondsdialog(label(j, c + 1), labels, keep)) return;
    std::vector<int> kept;
    for (std::size_t i = 0; i < partners.size(); ++i)
      if (keep[i]) kept.push_back(partners[i]);
    // One record holds four partners: six partners make two records, the second with two blank
    // fields.
    for (std::size_t i = 0; i < kept.size(); i += 4) {
      std::string line;
      recwrite("('CONECT',i5)", {c + 1}, line);
      line = tofield(line, 11);
      for (std::size_t p = i; p < i + 4; ++p) {
        std::string f = "     ";
        if (p < kept.size()) recwrite("(i5)", {kept[p]}, f);
        line += tofield(f, 5);
      }
      // Exactly 31 characters, blanks included.
      put(line);
    }
  }
}

}  // namespace vorn
