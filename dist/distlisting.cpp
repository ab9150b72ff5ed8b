/*
 * Builds the texts of distances, angles and symmetry codes and writes them to the listing, either
 * as whole lines or as cells gathered into a page of four columns. Cells collect in vencd through
 * distcell, and a full page is printed by fflush when the next cell arrives; meanwhile
 * units.ListingLines counts cells. A confirmed cancel sets units.ErrFlag, which distimages tests
 * after each image it hands out.
 */
#include "dist/distlisting.h"

#include <cmath>
#include <string>

#include "dist/dist.h"
#include "platform/blocks/but.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"

namespace vorn {

// Writes text over the line from column col, counted from 1, padding a shorter line with blanks
// first. Whatever stood in those columns is overwritten.
void distplace(std::string& line, int col, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

namespace {

// The shared body of the distance and angle lines: lead text, value(s.u.) from column col,
// tag and name from column 47, the short code after it, the triplet from column 77.
std::string headerline(const std::string& lead, int col, int maxdec, std::string_view tag,
                       std::string_view name, float d, float sd, std::string_view symtext) {
  std::string value;
  roundesd(value, d, sd, maxdec, 0, 0);
  zhusti(value);
  std::string line = lead;
  distplace(line, col, usedpart(value));
  distplace(line, 47, std::string(tag) + std::string(usedpart(name)));
  const std::string code(usedpart(symtext));
  // The part before the hash is the triplet and the part after it the short code, as
  // distimagecodes joins them. Without a hash the whole text counts as the triplet.
  const std::size_t hash = code.find('#');
  std::string triplet = code;
  if (hash != std::string::npos) {
    triplet = code.substr(0, hash);
    const std::string rest = code.substr(hash + 1);
    if (!rest.empty()) {
      line.resize(static_cast<std::size_t>(idel(line)));
      line += "#" + rest;
    }
  }
  // Placed last, so a name and short code that run past column 76 are overwritten by the triplet.
  distplace(line, 77, triplet);
  if (line.size() > 256) line.resize(256);
  return std::string(usedpart(line));
}

}  // namespace

std::string distheaderline(std::string_view name1, std::string_view name2, float d, float sd,
                           std::string_view symtext) {
  return headerline(std::string(usedpart(name1)) + "-" + std::string(usedpart(name2)), 19, 4, " 2nd: ",
                    name2, d, sd, symtext);
}

std::string angleheaderline(std::string_view name1, std::string_view central, std::string_view name2,
                            float angle, float sangle, std::string_view symtext) {
  return headerline("     " + std::string(usedpart(name1)) + "-" + std::string(usedpart(central)) + "-" +
                        std::string(usedpart(name2)),
                    32, 3, " 3rd: ", name2, angle, sangle, symtext);
}

void distm61distheader(std::string_view name1, std::string_view name2, float d, float sd,
                       std::string_view symtext) {
  const std::string line = distheaderline(name1, name2, d, sd, symtext);
  newln(1);
  unitwriterecord(units.ListingUnit, line);
}

void distm61angleheader(std::string_view name1, std::string_view central, std::string_view name2,
                        float angle, float sangle, std::string_view symtext) {
  const std::string line = angleheaderline(name1, central, name2, angle, sangle, symtext);
  newln(1);
  unitwriterecord(units.ListingUnit, line);
}

void outst() {
  // Rounds up, and the cells run down the columns: a capacity of 10 gives 3 rows, the first
  // showing cells 1, 4, 7 and 10. Positions beyond DistCells print as blanks.
  const int rows = (vencd.ColumnCapacity - 1) / 4 + 1;
  for (int i = 1; i <= rows; ++i) {
    std::string line;
    for (int c = 0; c < 4; ++c) {
      const int k = c * rows + i;
      line += k <= DistCells ? tofield(vencd.ColumnCell(k), DistCellLen) : std::string(DistCellLen, ' ');
    }
    unitwriterecord(units.ListingUnit, usedpart(line));
  }
  // Blanks the used cells, so ListingLines must still hold their count here; fflush resets it only
  // afterwards.
  for (int k = 1; k <= units.ListingLines && k <= DistCells; ++k)
    vencd.ColumnCell(k) = std::string(DistCellLen, ' ');
}

// Does nothing until the number of cells equals the capacity. ListingLines stands at 55 while
// newpg runs and is then zeroed, so the next cell becomes number 1.
void fflush() {
  if (units.ListingLines != vencd.ColumnCapacity) return;
  outst();
  units.ListingLines = 55;
  newpg(0);
  units.ListingLines = 0;
  vencd.ColumnCapacity = DistCells;
}

void distcell(std::string_view text) {
  // Flushing before the cell is stored, not after, leaves the last cell of a full page in place,
  // where distcellwithdraw can still take it back.
  fflush();
  const int k = ++units.ListingLines;
  if (k >= 1 && k <= DistCells) vencd.ColumnCell(k) = tofield(text, DistCellLen);
}

void distcellwithdraw() {
  const int k = units.ListingLines;
  if (k < 1) return;
  if (k <= DistCells) vencd.ColumnCell(k) = std::string(DistCellLen, ' ');
  units.ListingLines = k - 1;
}

std::string distnamecell(std::string_view name) {
  std::string c = tofield(name, 8);
  for (char& ch : c)
    if (ch == ' ') ch = '.';
  return c;
}

// A result without a bracketed s.u. is cut, not rounded, to ndec decimals: 1.2367 with ndec 2
// becomes 1.23. With ndec 0 the point goes too. A text with an s.u. keeps its digits.
void distroundesd(std::string& text, float value, float su, int ndec) {
  std::string t;
  roundesd(t, value, su, 6, 0, 0, 15);
  if (t.find('(') == std::string::npos) {
    const std::size_t dot = t.find('.');
    if (dot != std::string::npos) {
      const std::size_t keep = ndec > 0 ? dot + 1 + static_cast<std::size_t>(ndec) : dot;
      for (std::size_t i = keep; i < t.size(); ++i) t[i] = ' ';
    }
  }
  text = tofield(t, 15);
}

std::string distvaluetext(float value, float su, int ndec) {
  std::string t;
  distroundesd(t, value, su, ndec);
  return std::string(usedpart(t));
}

void distlistingline(std::string_view text) {
  newln(1);
  unitwriterecord(units.ListingUnit, usedpart(text));
}

void scodecif(int isym, int isgn, int icentr, const int* ilatt, int isw, std::string& code) {
  int digit[3];
  for (int i = 1; i <= 3; ++i) {
    // The digit 5 stands for no translation. Whole cells in the operator and centring translation
    // are added: 0.5 + 0.5 with ilatt 0 gives 6. The limit 0.999 lets a sum just short of 1
    // through rounding count as a whole cell.
    int dg = ilatt[i - 1] + 5;
    float v = symm.SymmTrans(i, isym, isw, metrics.KPhase) + symm.CentrVec(i, icentr, isw, metrics.KPhase);
    while (v > 0.999f) {
      ++dg;
      v -= 1.f;
    }
    while (v < -0.999f) {
      --dg;
      v += 1.f;
    }
    digit[i - 1] = dg;
  }
  // Numbers the operators first, then their inverted copies, then the same again for each
  // centring: with NSymm 4, operator 2 in the inversion pass is 6.
  const int number = isym + (isgn - 1) * symm.NSymm + (icentr - 1) * kliced.NOpDist;
  std::string t;
  recwrite("(i3,'_',3i1)", {number, digit[0], digit[1], digit[2]}, t);
  zhusti(t);
  t = std::string(usedpart(t));
  // The identity without translation is written as a single point.
  if (t == "1_555") t = ".";
  code = tofield(t, 7);
}

void distbudebreak() {
  if (feyesno(-1.f, 30.f, "Do you really want to cancel the distance calculation?", 0)) {
    deletefile(std::string(usedpart(file.StructureName)) + ".m61");
    feflowchartremove();
    units.ErrFlag = 1;
  }
  // The progress window keeps its own buttons active, so nothing is to be reset on No.
}

// False only when ErrFlag is set after the cancel question; answering No lets the calculation go
// on.
bool distprogressstep(int& steps) {
  int ich = 0;
  feflowchartevent(steps, ich);
  if (ich != 3) return true;
  distbudebreak();
  return units.ErrFlag == 0;
}

// Root of the sum of the squared products a[i] b[i], added up in double precision: (3, 4) with (1,
// 1) gives 5, and n = 0 gives 0.
float sigma(const float* a, const float* b, int n) {
  double s = 0.;
  for (int i = 0; i < n; ++i) {
    const double p = static_cast<double>(a[i]) * b[i];
    s += p * p;
  }
  return static_cast<float>(std::sqrt(s));
}

}  // namespace vorn
