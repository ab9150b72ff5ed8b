// The R-factors overview at the end of a run: one line per cycle of the last six, read back
// from the cycle records of .l79, for the profile, each phase, the satellite classes and the
// composite groups; .l79 is deleted afterwards.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "crystal/atoms.h"
#include "crystal/model/phaseswitch.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/listing/pisrfac.h"
#include "refine/pass/rfact.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int L79Unit = 79;
constexpr int Width = 128;

bool powder() { return baskeys.PowderData != 0; }

// The next record of .l79; false at its end (a read error counts as the end).
bool next(std::string& rec) {
  if (unitreadrecord(L79Unit, rec) != UnitOk) return false;
  if (rec.size() > Width) rec.resize(Width);
  return true;
}

bool startswith(const std::string& s, const std::string& w) { return s.compare(0, w.size(), w) == 0; }

// Searches forward from the current record only, so a caller that needs earlier records must
// rewind first. The match is left in rec and the file stands behind it.
bool find(const std::string& key, std::string& rec) {
  while (next(rec))
    if (startswith(rec, key)) return true;
  return false;
}

// The whole record must equal the phase name, apart from case and outer padding. A search that
// follows starts behind that record.
bool findphase(int p, std::string& rec) {
  const std::string name(usedpart(metrics.PhaseName(p)));
  while (next(rec))
    if (eqigcase(std::string(usedpart(rec)), name)) return true;
  return false;
}

// Characters m .. 128 of rec (m from 1).
std::string from(const std::string& rec, size_t m) { return rec.size() >= m ? rec.substr(m - 1) : std::string(); }

// Trailing blanks of line are dropped first, so any gap between the two parts has to be at the
// start of more.
std::string append(const std::string& line, const std::string& more) {
  return std::string(usedpart(line)) + more;
}

void print(const std::string& line) { unitwriterecord(units.ListingUnit, line.substr(0, std::min<size_t>(line.size(), Width))); }

void blank() {
  newln(1);
  print("");
}

// The gof record from column 6 and the average record after it: " damp gof gof   av max for name".
std::string goffrom(const std::string& line, bool twonumbers, bool& complete) {
  // Stays false when no gof record follows; the caller then gets line back unextended and stops
  // after printing it.
  complete = false;
  std::string rec;
  if (!find("gof: ", rec)) return line;
  std::string g = from(rec, 6);
  if (twonumbers) {
    // Only the damping factor and S(all).
    size_t at = 0;
    // Each turn skips blanks and then one word, leaving at behind the second word: " 1.00 2.35
    // 2.40" is cut to " 1.00 2.35". If the text ends sooner, it is kept whole.
    for (int n = 0; n < 2; ++n) {
      at = g.find_first_not_of(' ', at);
      if (at == std::string::npos) break;
      at = g.find(' ', at);
      if (at == std::string::npos) break;
    }
    if (at != std::string::npos) g = g.substr(0, at);
  }
  std::string out = append(line, g);
  // The average record may be absent; the row still counts as complete.
  if (next(rec)) out = append(out, "   " + from(rec, 11));
  complete = true;
  return out;
}

const char* const FirstPartCrystal = "Cycle    Robs   Rwobs    Rall   Rwall  nobs  nall";
const char* const FirstPartPowder = "Cycle   RFobs  RFwobs   RFall  RFwall  nobs  nall";

// For classes, 2 is the main reflections and n the satellites of order n - 2, so 3 gives order 1.
// For groups, 1 to 3 are single parts, 4 to 6 index the pairs table (5 gives parts 1 and 3) and 7
// is common to all three.
std::string title(bool groups, int n) {
  if (!groups) {
    if (n == 2) return "        main reflections";
    if (n <= 20) {
      std::string t = "     satellites of order " + std::string(n - 2 < 10 ? " " : "") + std::to_string(n - 2);
      return t;
    }
    return " satellites of order 19 or higher";
  }
  if (n <= 3) return "        composite part#" + std::to_string(n);
  if (n == 7) return "    common part#1,#2 and #3";
  static const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  return "      common part#" + std::to_string(pairs[n - 4][0]) + " and #" + std::to_string(pairs[n - 4][1]);
}

// Columns count from 1. The line is padded with blanks when too short, and text already at that
// place is overwritten.
void put(std::string& line, size_t col, const std::string& text) {
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// Prints one table per class or group, or two side by side. The file is read from its start for
// every table, picking one record per cycle, so the rows come out in cycle order.
void series(bool groups, int p, int first, int last) {
  const std::string word = groups ? "pfactors" : "rfactors";
  const int lastnumber = groups ? 7 : std::min(rfact.MaxClass, NRClass);
  const std::string firstpart = powder() ? FirstPartPowder : FirstPartCrystal;
  // Class 1 is already in the main table, which pisrfac prints from "rfactors 1".
  int i = groups ? 1 : 2;
  while (i <= lastnumber) {
    unitrewind(L79Unit);
    // The number fills two places, as in "rfactors 2" and "rfactors10". Both words have eight
    // letters, so it can be read back at offset 8.
    std::string key = word + (i < 10 ? " " : "") + std::to_string(i);
    bool header = false;
    int k = 0, j = 0;
    std::string rec, rec2;
    for (;;) {
      if (metrics.NPhase > 1 && !findphase(p, rec)) break;
      if (!find(key, rec)) break;
      std::string line;
      j = 0;
      // The record right after the match is taken as the right-hand table if it has the same word
      // and a higher number.
      if (i < lastnumber && next(rec2) && startswith(rec2, word)) {
        const int jj = std::atoi(rec2.substr(8, 2).c_str());
        if (jj > i) j = jj;
      }
      if (j > 0) {
        // The left half fills columns 1 to 65 and the right half gets the remaining 63 of the 128.
        line = from(rec, 12).substr(0, 65);
        line.resize(65, ' ');
        line += from(rec2, 12).substr(0, 63);
      } else {
        line = from(rec, 12);
      }
      if (!header) {
        header = true;
        std::string titles;
        put(titles, 12, title(groups, i));
        // Column 77 is 12 + 65, the same place within the right half.
        if (j > 0) put(titles, 77, title(groups, j));
        // Counts the blank line, titles, heading and the rows: 9 lines for cycles 5 to 10.
        newln(last - first + 4);
        print("");
        print(titles);
        std::string h = firstpart;
        // The second heading is printed only when the first row reaches into the right half.
        if (std::string(usedpart(line)).size() > 66) put(h, 66, firstpart.substr(0, 63));
        print(h);
      }
      // Earlier cycles have to be read as well, since k is simply the count of records found.
      if (k >= first && k <= last) print(line);
      ++k;
    }
    // j still holds the partner from the last cycle read. After classes 2 and 3 were printed
    // together, the next table starts at 4.
    if (i < lastnumber && j < lastnumber) i = std::max(i, j) + 1;
    else break;
  }
}

}  // namespace

void pisrfac() {
  const int c = cmdref.IntValue(RefCycles);
  // Ten cycles give rows 5 to 10; three cycles give 0 to 3, since counting starts at cycle 0.
  const int first = std::max(c - 5, 0), last = c;
  titulekvramecku("R-factors overview");
  unitrewind(L79Unit);
  std::string rec;
  if (powder()) {
    const std::string header = "Cycle    Rp      Rwp     cRp    cRwp   npnts   nppwd      np  npnts/np  damp    gof      av ch/su       max ch/su";
    newln(last - first + 2);
    print(header);
    unitrewind(L79Unit);
    int k = 0;
    while (find("rfactorsp", rec)) {
      bool complete = false;
      const std::string line = goffrom(from(rec, 12), true, complete);
      if (k >= first && k <= last) print(line);
      ++k;
      if (!complete) break;
    }
  }
  // For powder data these tables are left out when there are no atoms or when RefDoLeBail is set.
  if (!(powder() && (cm4.NAtAll <= 0 || cmdref.IntValue(RefDoLeBail) != 0))) {
    const std::string header = std::string(powder() ? FirstPartPowder : FirstPartCrystal) + "   np nall/np" +
                               (powder() ? "   RBobs  RBwobs   RBall  RBwall"
                                         : " nskip  damp  gofall gofobs av ch/su       max ch/su");
    const int nphases = powder() ? metrics.NPhase : 1;
    // restorephase switches the current phase inside the loop, so the phase on entry is kept and
    // restored afterwards.
    const int basic = metrics.KPhase;
    for (int p = 1; p <= nphases; ++p) {
      if (powder()) restorephase(p);
      blank();
      if (metrics.NPhase > 1 && powder()) titulekpodtrzeny(metrics.PhaseName(p), '=');
      newln(last - first + 3);
      print("");
      print(header);
      unitrewind(L79Unit);
      int k = 0;
      while (k <= last) {
        // The phase name is looked up again for each cycle, so that the factors read next come
        // from behind this phase's heading.
        if (metrics.NPhase > 1 && powder() && !findphase(p, rec)) break;
        if (!find("rfactors 1", rec)) break;
        std::string line = from(rec, 12);
        bool complete = true;
        if (!powder()) line = goffrom(line, false, complete);
        if (k >= first && k <= last) print(line);
        ++k;
        if (!complete) break;
      }
      if (modul.NDim > 3) {
        series(false, p, first, last);
        series(true, p, first, last);
      }
    }
    if (powder()) restorephase(basic);
  }
  unitclose(L79Unit, true);
}

}  // namespace vorn
