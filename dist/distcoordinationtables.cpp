/*
 * Turns the .l62 records into listing tables of neighbours and angles at successive t points.
 * distcoordinationtables loads the whole file, finds the stretch of each selected central atom and
 * has distcoordinationcollect gather one t point at a time; the result is sorted by distance and
 * written through entry into a Page, which holds up to five blocks side by side until they are
 * printed. Too many neighbours or angles set ErrFlag and end the tables.
 */
#include "dist/distcoordinationtables.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distlisting.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int MaxCoord = 30;
constexpr const char* TooMany = "the maximum number of 30 neighbours exceeded";

void toomany() {
  fechybne(-1.f, -1.f, TooMany, "", 1, 2);
  units.ErrFlag = 1;
}

// The lines of one printed group of five blocks: "|" in columns 1, 26, 51, 76, 101 and 126.
struct Page {
  std::vector<std::string> rows;
  int used = 0;
  void reset() {
    rows.clear();
    used = 0;
  }
  std::string& row(int i) {
    // Rows are made on demand, and adding one may move the strings, so a returned reference should
    // be used before row is called again.
    while (static_cast<int>(rows.size()) < i) {
      std::string l(126, ' ');
      for (int c : {1, 26, 51, 76, 101, 126}) l[static_cast<std::size_t>(c - 1)] = '|';
      rows.push_back(l);
    }
    used = std::max(used, i);
    return rows[static_cast<std::size_t>(i - 1)];
  }
  void print() {
    // Row 1 carries the t headings and goes between the dashes. The reset at the end lets the same
    // page take the next blocks.
    if (used == 0) return;
    const std::string dashes(126, '-');
    newln(3);
    unitwriterecord(units.ListingUnit, dashes);
    unitwriterecord(units.ListingUnit, usedpart(rows[0]));
    unitwriterecord(units.ListingUnit, dashes);
    for (int i = 2; i <= used; ++i) {
      newln(1);
      unitwriterecord(units.ListingUnit, usedpart(rows[static_cast<std::size_t>(i - 1)]));
    }
    reset();
  }
};

// name from column from, the value with its decimal point at column dot, filler between.
void entry(std::string& line, int from, int dot, const std::string& name, const std::string& value, char filler) {
  // A value without a point ends in the column before dot. With dot 16, "1.954(3)" starts in
  // column 15 and has its point in 16; characters past column 126 are cut off to stay inside the
  // row.
  const std::size_t p = value.find('.');
  const int start = dot - static_cast<int>(p == std::string::npos ? value.size() : p);
  const std::string n(usedpart(name));
  for (int c = from; c < from + static_cast<int>(n.size()); ++c) line[static_cast<std::size_t>(c - 1)] = n[static_cast<std::size_t>(c - from)];
  for (int c = from + static_cast<int>(n.size()); c < start; ++c) line[static_cast<std::size_t>(c - 1)] = filler;
  for (std::size_t i = 0; i < value.size() && start + static_cast<int>(i) <= 126; ++i)
    line[static_cast<std::size_t>(start - 1) + i] = value[i];
}

}  // namespace

bool distcoordinationcollect(const std::vector<DistRecord>& records, std::size_t from, int k, float limit,
                             std::vector<DistCoordNeighbour>& out) {
  out.clear();
  const float cut = distreal(KeyOccCut);
  // Point records do not say what they hold; the last #2 or #3 heading decides between distances
  // and angles.
  int mode = 0;  // 1 distances, 2 angles
  std::string name;
  for (std::size_t i = from; i < records.size(); ++i) {
    const DistRecord& r = records[i];
    if (r.Tag == "#1") break;
    if (r.Tag == "#2" || r.Tag == "#3") {
      mode = r.Tag == "#2" ? 1 : 2;
      continue;
    }
    if (r.Tag != "  " || mode == 0 || r.I1 != k) continue;
    if (mode == 1) {
      if (r.R[1] > limit || r.R[3] <= cut || r.R[4] <= cut) continue;
      // Tested before the append, so 30 neighbours pass and the 31st fails.
      if (static_cast<int>(out.size()) >= MaxCoord) {
        toomany();
        return false;
      }
      DistCoordNeighbour n;
      n.Distance = {std::string(usedpart(r.Name)), r.R[1], r.R[2]};
      // The sort works on integers: 1.9543 becomes 19543, and distances that round to the same
      // 1e-4 tie.
      n.Key = static_cast<int>(std::lround(r.R[1] * 10000.f));
      out.push_back(n);
    } else {
      if (r.R[3] <= cut || r.R[4] <= cut || r.R[5] <= cut || out.empty()) continue;
      if (static_cast<int>(out.back().Angles.size()) >= MaxCoord) {
        toomany();
        return false;
      }
      // An angle is filed under the neighbour accepted last; the test above drops it while there
      // is none.
      out.back().Angles.push_back({std::string(usedpart(r.Name)), r.R[1], r.R[2]});
    }
  }
  return true;
}

void distcoordinationtables() {
  const int unit = DistL62Unit;
  unitclose(unit);
  openfile(unit, std::string(usedpart(file.StructureName)) + ".l62", "unformatted", "old");
  if (units.ErrFlag != 0) return;
  // The records are read once; each central atom's blocks look up its stretch.
  std::vector<DistRecord> records;
  DistRecord r;
  while (readdistrecord(unit, r)) records.push_back(r);
  // A step of 0 would hold the t loop at k = 1 for ever.
  const int each = std::max(distint(KeyEach), 1);
  const int nat = std::min(cm4.NAtAll, MaxAtAll);
  Page page;
  std::size_t at = 0;
  for (int I = 1; I <= nat && units.ErrFlag == 0; ++I) {
    if (cm4.AtPhase(I) != metrics.KPhase || cm4.AtType(I) <= 0 || kliced.CentralFlag(I) != 1) continue;
    std::string l;
    newln(3);
    recwrite("(44x,38('*'))", {}, l);
    unitwriterecord(units.ListingUnit, l);
    recwrite("(44x,'** Coordination for atom : ',a8,' **')", {tofield(cm4.Atom(I), 8)}, l);
    unitwriterecord(units.ListingUnit, l);
    recwrite("(44x,38('*'))", {}, l);
    unitwriterecord(units.ListingUnit, l);
    while (at < records.size() && !(records[at].Tag == "#1" && records[at].Name == tofield(cm4.Atom(I), 8))) ++at;
    // The search index at only moves forward, so the records must hold the central atoms in the
    // order of the atom table. Without a match the atom keeps just the heading printed above.
    if (at >= records.size()) continue;
    const std::size_t from = at + 1;
    const int isw = cm4.AtPart(I) >= 1 ? cm4.AtPart(I) : 1;
    const int type = cm4.AtType(I);
    const float limit = type <= MaxAtType ? disuhl.DMaxType(type) : 0.f;
    float t = kliced.TFirst(1, isw);
    int col = 3;
    page.reset();
    std::vector<DistCoordNeighbour> nb;
    for (int k = 1; k <= kliced.NTAll(isw); k += each) {
      if (!distcoordinationcollect(records, from, k, limit, nb)) return;
      // Blocks start in columns 3, 28, 53, 78 and 103. The next would start in 128, past the right
      // border, so the five are printed first.
      if (col > 111) {
        page.print();
        col = 3;
      }
      std::string tl;
      recwrite("(6x,' t=',f6.3)", {t}, tl);
      std::string& first = page.row(1);
      for (std::size_t i = 0; i < tl.size(); ++i) first[static_cast<std::size_t>(col - 1) + i] = tl[i];
      std::vector<int> keys, order(nb.size());
      for (const DistCoordNeighbour& n : nb) keys.push_back(n.Key);
      if (!nb.empty()) indexx(static_cast<int>(nb.size()), keys.data(), order.data());
      // Row 1 is taken by the t heading, so neighbours start in row 2, each followed by its angles
      // one column further in.
      int line = 2;
      for (std::size_t q = 0; q < nb.size(); ++q) {
        // indexx numbers the entries from 1, hence the - 1.
        const DistCoordNeighbour& n = nb[static_cast<std::size_t>(order[q] - 1)];
        entry(page.row(line++), col, col + 13, n.Distance.Name, distvaluetext(n.Distance.Value, n.Distance.Su, 4), '-');
        for (const DistCoordEntry& a : n.Angles)
          entry(page.row(line++), col + 1, col + 16, a.Name, distvaluetext(a.Value, a.Su, 2), '.');
      }
      // With each = 5 the loop visits points 1, 6, 11, and t has to advance by five steps to
      // match.
      t += static_cast<float>(each) * kliced.DT(1, isw);
      col += 25;
    }
    page.print();
    newln(1);
    unitwriterecord(units.ListingUnit, std::string(126, '-'));
  }
}

}  // namespace vorn
