// The changes overview: per block of the change list the names, one value line per cycle of
// the window, the final values and their s.u.'s; then the messages of the last solution and
// its 20 strongest correlations in two columns.
#include "refine/listing/piszmeny.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/scal.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "refine/solve/inver.h"
#include "refine/commands/nactirefine.h"
#include "refine/solve/refcellvolume.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int Width = 128;
constexpr int MaxShown = 20;

bool startswith(const std::string& s, const char* w) { return s.rfind(w, 0) == 0; }

// On failure line is emptied, so a caller that prints it anyway gets a blank line and not the
// previous record again.
bool readline(int unit, std::string& line) {
  if (unitreadrecord(unit, line) != UnitOk) {
    line.clear();
    return false;
  }
  return true;
}

void print(const std::string& line) { unitwriterecord(units.ListingUnit, line.substr(0, std::min<size_t>(line.size(), Width))); }

// Mass fraction of each powder phase from its volume fraction and the density of the last
// change list: w = v rho / S, S = sum v rho, s.u. sqrt((sv rho)^2 + (v srho)^2) / S.
void phasemasses() {
  if (baskeys.PowderData == 0 || metrics.NPhase <= 1) return;
  const int np = std::min(metrics.NPhase, MaxPhase);
  double sum = 0.;
  // Volume fractions 0.5 and 0.5 with densities 2 and 6 give a sum of 4 and mass fractions 0.25
  // and 0.75.
  for (int p = 1; p <= np; ++p) sum += static_cast<double>(scal.TwVol(p)) * phasemass.Density(p);
  newln(3);
  print("");
  print("Relative phase amounts in mass");
  print("");
  for (int p = 1; p <= np; ++p) {
    const double v = scal.TwVol(p), sv = scals.sTwVol(p);
    const double rho = phasemass.Density(p), srho = phasemass.DensityS(p);
    // Without a positive sum the fractions and their s.u.'s are set to zero, which avoids the
    // division.
    const bool none = sum <= 0.;
    phasemass.MassFrac(p) = none ? 0.f : static_cast<float>(v * rho / sum);
    phasemass.MassFracS(p) = none ? 0.f : static_cast<float>(std::hypot(sv * rho, v * srho) / sum);
    std::string value;
    roundesd(value, phasemass.MassFrac(p), phasemass.MassFracS(p), 6, 0, 0, 15);
    print(tofield(metrics.PhaseName(p), 8) + "   " + value);
  }
}

// Declared ahead because piszmeny calls it; the unnamed namespace reopened below is the same one,
// so the definition there matches.
void correlations(int solved);

}  // namespace

// Opens one file per cycle of the window, has the final values written to the last one, then reads
// all files in step and prints each block of changes. ListingUnit is redirected during the opening
// and must be u0 again before anything is printed here. ext is left at the last extension tried.
void piszmeny(std::string& ext, int u0) {
  const int c = cmdref.IntValue(RefCycles);
  const int first = std::max(c - 5, 0), last = c;
  const int nfiles = last - first + 1;
  std::vector<int> unit;
  for (int cycle = first; cycle <= last; ++cycle) {
    // Six file names are used in rotation, and up to six consecutive cycles never share one. For
    // cycles 5 to 10 the remainders are 5, 0, 1, 2, 3, 4, while the units below simply follow the
    // cycle order.
    const int number = cycle % 6 + u0 + 1;
    ext = ".l" + std::to_string(number);
    const int u = u0 + 1 + (cycle - first);
    // Only the file of the last cycle may be missing beforehand; the others must exist.
    openfile(u, structurebase() + ext, "formatted", cycle == last ? "unknown" : "old");
    // On failure the listing unit is put back and the files opened so far are closed without being
    // deleted.
    if (units.ErrFlag != 0) {
      units.ListingUnit = u0;
      for (int v : unit) unitclose(v);
      return;
    }
    unit.push_back(u);
    // After the loop this is the last cycle's file, which is where the final values have to go.
    units.ListingUnit = u;
  }
  // The last pass had no solution: its file takes the final values.
  inverfinalvalues(last);
  units.ListingUnit = u0;
  newln(1);
  print("");
  std::string line;
  // Leaves each file just behind its "changes :" line, so the loop below can read one matching
  // line from each.
  for (int u : unit) {
    unitrewind(u);
    while (readline(u, line) && !startswith(line, "changes :")) {
    }
  }
  const int lastunit = unit.back();
  // The last pass solved nothing, so the messages and correlations come from the file before it.
  const int solved = unit[unit.size() - 2];
  for (;;) {
    std::string decide;
    bool ended = false;
    for (int u : unit) {
      // The last file is not advanced here; it is read only for the value and s.u. lines.
      if (u == lastunit) continue;
      if (!readline(u, line)) ended = ended || u == solved;
      if (u == solved) decide = line;
    }
    // A file that ends early ends the table as its messages would.
    if (ended || startswith(decide, "messages :")) break;
    // The title starts at offset 8, behind "label : ", and no value lines are read for it.
    if (startswith(decide, "label :")) {
      titulekpodtrzeny(decide.size() > 8 ? decide.substr(8) : std::string(), '=');
      continue;
    }
    // Names, one value line per file, the s.u. line and the rule: 9 lines for six files.
    newln(nfiles + 3);
    print(decide);
    for (int u : unit) {
      readline(u, line);
      print(line);
    }
    // Every file must give up its s.u. line to stay in step, though only that of the last is
    // printed.
    for (int u : unit) {
      readline(u, line);
      if (u == lastunit) print(line);
    }
    print(std::string(Width, '='));
  }
  newln(1);
  print("");
  while (readline(solved, line)) {
    newln(1);
    print(line);
  }
  // This rewinds the file, so it has to wait until the messages are printed and come before the
  // files are deleted.
  correlations(solved);
  for (int u : unit) unitclose(u, true);
  phasemasses();
}

namespace {

// The correlations of the last solution: the 20 of largest |r|, in two columns.
void correlations(int solved) {
  std::string line;
  unitrewind(solved);
  std::vector<std::pair<int, std::string>> kept;
  int m = 0;
  while (readline(solved, line) && !startswith(line, "changes :")) {
    // Counts each record ahead of "changes :", including those whose number cannot be read, so m
    // can exceed what is kept.
    ++m;
    float r = 0.f;
    std::string head = line.substr(0, std::min<size_t>(line.size(), 6));
    if (recread("(f6.3)", head, {r}) != RecOk) continue;
    // The negative key makes the strongest sort first: 0.875 gives -875. Values below 0.001 in
    // size give 0 and are never kept.
    const int key = -static_cast<int>(1000.f * std::fabs(r));
    const std::string text = line.substr(0, std::min<size_t>(line.size(), 63));
    if (static_cast<int>(kept.size()) < MaxShown) {
      if (key < 0) kept.emplace_back(key, text);
    } else {
      // The largest key is the weakest entry. A new record replaces it only when strictly
      // stronger, so on a tie the one already kept stays.
      auto weakest = std::max_element(kept.begin(), kept.end(),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
      if (key < weakest->first) *weakest = {key, text};
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  newln(1);
  print("");
  std::string corr;
  recwrite("(f6.3)", {cmdref.RealValue(RefCorr)}, corr);
  if (m == 0) {
    newln(1);
    print("There were no correlations larger than " + corr + " in last refinement cycle");
    return;
  }
  std::string count;
  recwrite("(i3)", {m}, count);
  newln(1);
  print("There were " + count + " correlations larger than " + corr + " in last refinement cycle");
  const int n = static_cast<int>(kept.size());
  if (n < m) {
    std::string shown;
    recwrite("(i2)", {n}, shown);
    newln(1);
    print(" from which " + shown + " largest will be printed");
  }
  // Five entries give three rows: 1 with 4, 2 with 5, and 3 alone.
  const int h = (n + 1) / 2;
  for (int i = 1; i <= h; ++i) {
    std::string out = kept[static_cast<size_t>(i) - 1].second;
    if (h + i <= n) {
      // Padding the left text to 63 makes the right column start at column 64 in each row.
      out.resize(63, ' ');
      out += kept[static_cast<size_t>(h + i) - 1].second;
    }
    newln(1);
    print(out);
  }
}

}  // namespace

}  // namespace vorn
