// The change list of a cycle, three-line blocks of 10-character cells: names, the values
// before the shift, the new s.u.'s; each block ends with the largest |change/s.u.| of its
// cells.
#include "refine/solve/zmena.h"

#include <cmath>
#include <algorithm>

#include "crystal/model/keys.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"

namespace vorn {

Zmeny zmeny;
Venc venc;

void resetzmeny() { zmeny = Zmeny{}; }
void resetvenc() { venc = Venc{}; }

namespace {

constexpr int L79Unit = 79;

std::string withoutblanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The field Fw.d of v, as recwrite writes it.
std::string fixed(float v, int w, int d) { return recfieldf(v, w, d); }

// Runs before the first parameter of a list. The convergence count has to add up over several
// cycles, so it goes back to 0 here only in cycle 0. Column and the pending lines of venc are not
// touched.
void start() {
  zmeny.Sum = 0.f;
  zmeny.Largest = 0.f;
  zmeny.LargestName = "scale";
  zmeny.LargestOwner.clear();
  zmeny.NotFinite.clear();
  zmeny.Top.clear();
  if (klicer.ICycle == 0) zmeny.ConvCount = 0;
  zmeny.ColKey.fill(0);
  zmeny.Ratio.fill(0.f);
}

// The value is printed as it was before the shift and changed on the last line. A key of 0 gives
// neither shift nor s.u.; a negative key still shifts the value but shows s.u. 0 and counts as
// ratio 0; a positive key gives shift, s.u. and ratio.
void enter(std::string& name, float& value, float& su, const std::string& owner, int& index,
           float factor) {
  const int g = ++index;
  name = withoutblanks(name);
  const int len = static_cast<int>(name.size());
  // Centres the name in its cell. With Column 10 the cell covers columns 11 to 20, and a name of 4
  // characters starts at 10 + 3 + 1 = 14.
  vencput(venc.Line(1), zmeny.Column + (11 - len) / 2 + 1, name);
  const int key = g >= 1 && g <= MaxKeys ? keys.Key(g) : 0;
  float change = 0.f, ratio = 0.f;
  if (key == 0) {
    su = 0.f;
  } else {
    const double d = g < static_cast<int>(inverc.D.size()) ? inverc.D[g] : 0.;
    const double s = g < static_cast<int>(inverc.S.size()) ? inverc.S[g] : 0.;
    change = static_cast<float>(factor * d);
    if (key < 0) {
      su = 0.f;
    } else {
      su = static_cast<float>(factor * s);
      ratio = su != 0.f ? change / su : 0.f;
    }
    // A ratio that is not a number fails every > test below and would leave Largest looking small,
    // so the first such parameter is remembered here and close can refuse convergence.
    if (zmeny.NotFinite.empty() && !(std::isfinite(change) && std::isfinite(su)))
      zmeny.NotFinite = usedpart(owner).empty() ? name : name + "[" + std::string(usedpart(owner)) + "]";
    // The scale of a Le Bail powder refinement is kept out of Largest and Top, and so out of the
    // convergence test; its ratio still enters Sum and the printed column.
    const bool lebailscale = cmdref.IntValue(RefDoLeBail) != 0 && baskeys.PowderData != 0 &&
                             name.compare(0, 5, "scale") == 0;
    if (std::fabs(ratio) > std::fabs(zmeny.Largest) && !lebailscale) {
      zmeny.Largest = ratio;
      zmeny.LargestName = name;
      zmeny.LargestOwner = std::string(usedpart(owner));
    }
    if (!lebailscale && ratio != 0.f && std::isfinite(ratio)) {
      auto& top = zmeny.Top;
      // Keeps Top sorted by magnitude. With 5, -3, 2 in the list a ratio of 4 goes in before -3
      // and the 2 drops off the end; an equal magnitude goes behind the one already there.
      auto at = std::find_if(top.begin(), top.end(), [&](const auto& t) { return std::fabs(ratio) > std::fabs(t.first); });
      if (at != top.end() || top.size() < static_cast<size_t>(ZmenyTop)) {
        top.insert(at, {ratio, usedpart(owner).empty() ? name : name + "[" + std::string(usedpart(owner)) + "]"});
        if (top.size() > static_cast<size_t>(ZmenyTop)) top.pop_back();
      }
    }
  }
  zmeny.Sum += std::fabs(ratio);
  // Taken before pridej, which moves Column on by 10: Column 10 is cell 1, Column 20 cell 2.
  const int m = zmeny.Column / 10;
  pridej(value, su, venc.Line(2), venc.Line(3));
  if (m >= 1 && m <= ZmenyColumns) {
    zmeny.Ratio(m) = ratio;
    zmeny.ColKey(m) = key;
  }
  if (key != 0) value += cmdref.RealValue(RefDamp) * change;
}

// Needs all parameters entered, because Sum changes here from a total into an average over the
// matrix order.
void close() {
  zmeny.Sum = npcom.NPar > 0 ? zmeny.Sum / static_cast<float>(npcom.NPar) : 0.f;
  std::string text = zmeny.LargestName;
  if (!zmeny.LargestOwner.empty()) text = std::string(usedpart(text)) + "[" + zmeny.LargestOwner + "]";
  text = std::string(usedpart(text.substr(0, 26)));
  if (rfact.NTryDynam == 0 && infow.NInfo < MaxInfo) {
    std::string line;
    recwrite("('Maximum change/s.u. : ',f9.4,' for ',a)", {zmeny.Largest, text}, line);
    infow.TextInfo(++infow.NInfo) = line;
  }
  if (unitopened(L79Unit)) {
    unitwrite(L79Unit, "('gof: ',f7.4,2f7.2)", {cmdref.RealValue(RefDamp), npcom.GOFAll, npcom.GOFObs});
    unitwrite(L79Unit, "('average : ',f9.4,f11.4,' for ',a)", {zmeny.Sum, zmeny.Largest, text});
  }
  // A solution that left a number undefined has not converged.
  if (cmdref.IntValue(RefConvChck) == 1 && zmeny.NotFinite.empty()) {
    if (std::fabs(zmeny.Largest) < cmdref.RealValue(RefConvLim)) {
      // The count grows with each cycle below the limit and falls back to 0 at the first one above
      // it. When it reaches RefConvCycl, the number of cycles is set to the one after the current.
      if (++zmeny.ConvCount >= cmdref.IntValue(RefConvCycl)) cmdref.IntValue(RefCycles) = klicer.ICycle + 1;
    } else {
      zmeny.ConvCount = 0;
    }
  }
}

}  // namespace

// Text that sticks out on either side is cut, not moved: 10 characters at position 125 leave 4 in
// columns 125 to 128, and at position 0 the first character is lost.
void vencput(std::string& line, int pos, const std::string& text) {
  if (line.size() < VencLength) line.resize(VencLength, ' ');
  // The characters that land in columns 1..VencLength.
  const long long end = static_cast<long long>(pos) + static_cast<long long>(text.size());
  const long long first = std::max<long long>(pos, 1), last = std::min<long long>(end - 1, VencLength);
  if (first <= last) std::copy_n(text.begin() + (first - pos), last - first + 1, line.begin() + (first - 1));
}

void zmena(std::string& name, float& value, float& su, int mode, const std::string& owner,
           int& index, float factor) {
  if (mode == 1) {
    index = 0;
    start();
  } else if (mode == 2) {
    enter(name, value, su, owner, index, factor);
  } else {
    close();
  }
}

void zmena(int mode) {
  std::string name;
  float value = 0.f, su = 0.f;
  int index = 0;
  zmena(name, value, su, mode, std::string(), index, 1.f);
}

// su takes the decimals chosen for value so that the two lines agree digit by digit. Zero is
// handled apart because it has no decimal exponent.
void pridej(float value, float su, std::string& line2, std::string& line3) {
  // Six significant figures in ten columns: 12345.60, 0.000012.
  const int d = value == 0.f ? 6 : std::min(6, std::max(0, 6 - exponent10(std::fabs(value))));
  vencput(line2, zmeny.Column + 1, fixed(value, 10, d));
  vencput(line3, zmeny.Column + 1, fixed(su, 10, d));
  zmeny.Column += 10;
}

namespace {

// Columns 1 to 10 keep the title field for the next block.
void emptycells(int nlines) {
  for (int l = 1; l <= nlines; ++l) {
    std::string& line = venc.Line(l);
    line.resize(VencLength, ' ');
    std::fill(line.begin() + 10, line.end(), ' ');
  }
  zmeny.Column = 10;
}

}  // namespace

void tisk() {
  // Column stands at 10 with no cell and at 40 after three, which gives 3 here.
  const int ncells = zmeny.Column / 10 - 1;
  int m = 0;
  float r = 0.f;
  for (int c = 1; c <= ncells && c <= ZmenyColumns; ++c)
    if (zmeny.ColKey(c) != 0 && std::fabs(zmeny.Ratio(c)) > std::fabs(r)) {
      r = zmeny.Ratio(c);
      m = c;
    }
  vencput(venc.Line(1), zmeny.Column + 2, " ch/su");
  // Cell m ends in column 10 * m + 10, so the star stands directly behind the value with the
  // largest ratio.
  if (m > 0) vencput(venc.Line(2), 10 * m + 11, "*");
  const float a = std::fabs(r);
  // Decimals are given up as the number grows so that a sign and the digits still fit six
  // characters: -9.87, -98.7, -987.
  vencput(venc.Line(2), zmeny.Column + 2, fixed(r, 6, a < 10.f ? 2 : a < 100.f ? 1 : 0));
  for (int l = 1; l <= 3; ++l) unitwriterecord(units.ListingUnit, venc.Line(l));
  emptycells(3);
  zmeny.ColKey.fill(0);
  zmeny.Ratio.fill(0.f);
}

void tiskfinal() {
  for (int l = 1; l <= 2; ++l) unitwriterecord(units.ListingUnit, venc.Line(l));
  emptycells(2);
}

}  // namespace vorn
