/*
 * Writes the atomic parameter tables of all phases as rows of semicolon-separated columns, then
 * runs the molecule and distance tables and reports the files that were saved. For each phase the
 * atoms are listed first, each atom appends its rows to one table per parameter kind, and the
 * filled tables are then joined under their headers and written out together. Rows are built from
 * the current phase held in the shared metrics block, so the phase has to be switched before its
 * atoms are visited, and the starting phase is restored at the end.
 */
#include "exchange/maketables.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/maketablesortwaves.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "crystal/model/waves.h"
#include "exchange/cifwriter.h"
#include "platform/blocks/konst.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"

namespace vorn::exchange {

namespace tables {

// The 15 blanks are the field that roundesd fills, so the string must have its full width before
// the call; the unused part is cut off afterwards.
std::string cell(float value, float esd, int maxdec, bool blank) {
  std::string s(15, ' ');
  roundesd(s, value, esd, maxdec, blank ? 1 : 0, 0);
  return std::string(usedpart(s));
}

std::string noblanks(std::string_view s) {
  std::string r;
  for (char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

// The rows pass through a temporary file because maketablesortwaves writes to a unit. If the file
// cannot be opened the result is empty, which the caller treats as no rows.
std::vector<std::string> orthorows(std::string_view header, int def, int rows) {
  std::vector<std::string> out;
  std::string name = std::string(usedpart(worksp.TmpDir)) + "tables";
  int len = 0;
  createtmpfile(name, len, 0);
  name = std::string(usedpart(name));
  const int unit = nextlogicnumber();
  if (unitopen(unit, name, UnitForm::Formatted, "replace") != UnitOk) return out;
  maketablesortwaves(unit, header, &ortho.OrthoUse(1, def), &ortho.OrthoMat(1, 1, def), OrthoOrder, rows);
  // The same unit is written and then read, so it must go back to its start before the loop.
  unitrewind(unit);
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) out.push_back(line);
  unitclose(unit, true);
  return out;
}

// Gives the wave column with its leading semicolon: ";o,3" for the third orthogonalized function,
// otherwise ";s" or ";c" followed by the NDimI wave vector indices, such as ";s,1,0" for two
// modulation dimensions.
std::string wavelabel(bool sine, int w, int orthocount) {
  std::string label;
  if (orthocount > 0) {
    label = ";o," + std::to_string(orthocount);
  } else {
    label = sine ? ";s" : ";c";
    for (int j = 1; j <= modul.NDimI; ++j) label += "," + std::to_string(waves.KWave(j, w, metrics.KPhase));
  }
  label = noblanks(label);
  if (!label.empty() && label.back() == ',') label.pop_back();
  return label;
}

// Rows go to name.tmp first and are moved to the final name only after every write succeeded, so a
// failed write leaves an existing table as it was.
bool writefile(const std::string& name, const std::vector<std::string>& rows) {
  const std::string part = name + ".tmp";
  const int unit = nextlogicnumber();
  openfile(unit, part, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  bool ok = true;
  for (const std::string& r : rows) {
    std::string line = r;
    // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // row is erased and an empty line is written.
    line.erase(line.find_last_not_of(' ') + 1);
    if (unitwriterecord(unit, line) != UnitOk) ok = false;
  }
  if (!ok) {
    unitclose(unit, true);
    fechybne(-1.f, -1.f, "the file \"" + name + "\" could not be written", "", 0, 2);
    return false;
  }
  unitclose(unit);
  movefile(part, name, 0);
  return true;
}

std::string phaseline(int p) { return "#Phase: " + std::string(usedpart(metrics.PhaseName(p))); }

}  // namespace tables

namespace {

using tables::cell;
using tables::noblanks;

constexpr int NTables = 8;
const char* const Headers[NTables] = {"Occupational waves", "Positional parameters", "ADP harmonic parameters", "", "", "",
                                      "", "List of used orthogonalized functions"};
// Indexed by k - 1. Each count is that of a symmetric tensor of rank n = k - 1, (n+1)(n+2)/2: rank
// 2 gives 6, rank 3 gives 10.
const int Components[7] = {1, 3, 6, 10, 15, 21, 28};
const int Decimals[7] = {4, 4, 6, 6, 6, 6, 6};

std::string header(int k) {
  // Table k holds the tensor of order k - 1, so table 4 is headed as order 3; the blank entries of
  // Headers are never reached.
  if (k >= 4 && k <= 7) return "ADP anharmonic parameters of " + std::to_string(k - 1) + nty(k - 1) + " order";
  return Headers[k - 1];
}

// Amplitudes of wave w of kind k of atom i with their s.u.: sine or cosine.
const float* amplitude(int k, int w, int i, bool sine) { return sine ? cm4.WaveSin(k, w, i) : cm4.WaveCos(k, w, i); }
// Returns the address of the first component, and the caller steps on from it with l - 1, so the
// component must stay the fastest running index of these arrays.
const float* suamplitude(int k, int w, int i, bool sine) {
  switch (k) {
    case 1: return sine ? &csm4.sOccSin(w, i) : &csm4.sOccCos(w, i);
    case 2: return sine ? &csm4.sPosSin(1, w, i) : &csm4.sPosCos(1, w, i);
    case 3: return sine ? &csm4.sAdpSin(1, w, i) : &csm4.sAdpCos(1, w, i);
    case 4: return sine ? &csm4.sC3Sin(1, w, i) : &csm4.sC3Cos(1, w, i);
    case 5: return sine ? &csm4.sD4Sin(1, w, i) : &csm4.sD4Cos(1, w, i);
    case 6: return sine ? &csm4.sE5Sin(1, w, i) : &csm4.sE5Cos(1, w, i);
    default: return sine ? &csm4.sF6Sin(1, w, i) : &csm4.sF6Cos(1, w, i);
  }
}

// Value l of the main row of kind k (tables 1, 3 to 7) with its s.u.
void mainvalue(int k, int l, int i, float& v, float& s) {
  // Kind 2 has no case here and would fall into the default branch; atomrows takes positions from
  // its own copy instead.
  switch (k) {
    case 1: v = cm4.A0(i); s = csm4.sA0(i); break;
    case 3: v = cm4.Beta(l, i); s = csm4.sBeta(l, i); break;
    case 4: v = cm4.C3(l, i); s = csm4.sC3(l, i); break;
    case 5: v = cm4.D4(l, i); s = csm4.sD4(l, i); break;
    case 6: v = cm4.E5(l, i); s = csm4.sE5(l, i); break;
    default: v = cm4.F6(l, i); s = csm4.sF6(l, i); break;
  }
}

// The ADP factor of component l of table k: U from beta in table 3.
float factor(int k, int l, int part) { return k == 3 ? metrics.UToBetaFactor(l, part, metrics.KPhase) : 1.f; }

// The rows of atom i of kind k; molheader is the row that goes first (blank: none).
void atomrows(int i, int k, std::vector<std::string>& rows, const std::string& molheader) {
  const bool modulated = modul.NDimI > 0;
  const int part = std::max(1, cm4.AtPart(i));
  if (!molheader.empty()) rows.push_back(molheader);
  std::string row = noblanks(cm4.Atom(i)) + ";";
  // Length of the name with its semicolon; wave rows use c - 1 blanks so that their first
  // separator stands under this one.
  const int c = static_cast<int>(row.size());
  float x[6] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i), 0.f, 0.f, 0.f};
  if (k == 2) {
    int m = 1;
    specpos(x, part, 0.1f, m);
    float q = 0.f, sq = 0.f;
    cifout::siteoccupancy(i, std::max(1, m), q, sq);
    row += cell(q, sq, 4, false) + ";";
  }
  // The semicolon removed here would leave an empty wave column. A modulated structure keeps it,
  // giving "C1;;0.5" in table 1, so that values line up with those of the wave rows; an
  // unmodulated one gets "C1;0.5".
  if (!modulated) row.pop_back();
  const int n = Components[k - 1], d = Decimals[k - 1];
  for (int l = 1; l <= n; ++l) {
    float v = 0.f, s = 0.f;
    if (k == 2) {
      v = x[l - 1];
      s = csm4.sAtX(l, i);
    } else {
      mainvalue(k, l, i, v, s);
      // Value and s.u. are divided by the same factor, which keeps them on one scale; outside
      // table 3 it is 1.
      v /= factor(k, l, part);
      s /= factor(k, l, part);
    }
    row += ";" + cell(v, s, d);
  }
  if (k == 2) {
    if (cm4.AdpType(i) == 0) {
      row += ";-";
    } else if (cm4.AdpType(i) == 1) {
      // An isotropic atom keeps B in the first beta slot, and U = B / (8 pi^2): B = 3.95 gives
      // about 0.05.
      row += ";" + cell(static_cast<float>(cm4.Beta(1, i) / kEightPiSq), static_cast<float>(csm4.sBeta(1, i) / kEightPiSq), 6);
    } else {
      float u = 0.f, su = 0.f;
      boueq(&cm4.Beta(1, i), &csm4.sBeta(1, i), 0, u, su, part);
      row += ";" + cell(u, su, 6);
    }
  }
  rows.push_back(row);
  const bool orthogonal = cm4.OrthoSel(i) > 0 && k != 1;
  int count = 0;
  for (int w = 1; w <= cm4.NWave(i, k); ++w) {
    for (const bool sine : {true, false}) {
      std::string wave(static_cast<std::size_t>(c - 1), ' ');
      // Stands for the occupancy column, which only the main row of table 2 fills.
      if (k == 2) wave += ";";
      // The count runs on through sine and cosine, so wave 1 gives o,1 and o,2, and wave 2 gives
      // o,3 and o,4. Occupational waves keep their s and c labels even for an orthogonalized atom.
      wave += tables::wavelabel(sine, w, orthogonal ? ++count : 0);
      const float* a = amplitude(k, w, i, sine);
      const float* sa = suamplitude(k, w, i, sine);
      for (int l = 1; l <= n; ++l) wave += ";" + cell(a[l - 1] / factor(k, l, part), sa[l - 1] / factor(k, l, part), d);
      rows.push_back(wave + ";");
    }
  }
}

// The kinds of atom i that have rows: 1 only with occupational waves, 2, 3 for harmonic ADP
// and one further for each anharmonic order.
bool haskind(int i, int k) {
  if (k == 1) return cm4.NWave(i, 1) > 0;
  // ADP types 0 and 1 both end at table 2, type 2 adds table 3, and type 3 adds table 4.
  return k <= std::max(cm4.AdpType(i), 1) + 1;
}

// The atoms of phase p: the independent ones, then those of the molecules (with the
// molecule's name before its first atom), in order.
struct Slot {
  int i;
  std::string molecule;  // blank unless the atom is the first of a molecule
};
std::vector<Slot> atomsofphase(int p) {
  std::vector<Slot> out;
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (cm4.AtPhase(i) == p || (cm4.AtPhase(i) < 1 && p == 1)) out.push_back({i, ""});
  // Molecule atoms start at slot 501 of the atom arrays, in one block per molecule.
  int first = 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    if (molecp.MolPhase(m) == p)
      for (int a = 0; a < molecp.NMolAt(m); ++a)
        out.push_back({first + a, a == 0 ? "   Atoms of the molecule: " + std::string(usedpart(molecp.MolName(m))) : ""});
    // Must advance for molecules of other phases too, or the later blocks would be read from the
    // wrong slots.
    first += molatoms(m);
  }
  return out;
}

bool atomictables(const std::string& base) {
  std::vector<std::string> out;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    if (metrics.NPhase > 1) {
      out.push_back(tables::phaseline(p));
      // Must precede atomrows, since factor and wavelabel read metrics.KPhase.
      restorephase(p);
    }
    std::vector<std::string> table[NTables];
    std::string pendingmol[NTables];
    for (const Slot& s : atomsofphase(p)) {
      const int i = s.i;
      if (!s.molecule.empty())
        for (auto& m : pendingmol) m = s.molecule;
      // Kind 1 is left out because its waves are not orthogonalized. The longest of the other
      // series decides: 2 positional waves and 1 ADP wave need 2 * 2 = 4 functions.
      int most = 0;
      for (int k = 2; k <= 7; ++k) most = std::max(most, cm4.NWave(i, k));
      if (cm4.OrthoSel(i) > 0 && most > 0) {
        const auto rows = tables::orthorows(cm4.Atom(i), cm4.OrthoSel(i), 2 * most);
        table[7].insert(table[7].end(), rows.begin(), rows.end());
      }
      for (int k = 1; k <= 7; ++k) {
        if (!haskind(i, k)) continue;
        atomrows(i, k, table[k - 1], pendingmol[k - 1]);
        pendingmol[k - 1].clear();
      }
      // A molecule header goes only before the molecule's first atom.
      for (auto& m : pendingmol) m.clear();
    }
    for (int k = 1; k <= NTables; ++k) {
      if (table[k - 1].empty()) continue;
      out.push_back(header(k));
      out.insert(out.end(), table[k - 1].begin(), table[k - 1].end());
      out.push_back("");
    }
  }
  return tables::writefile(base + ".tba", out);
}

void infoline(const std::string& text, const std::string& base, const std::string& ext) {
  // Once the message block is full, further lines are dropped silently.
  if (infow.NInfo >= MaxInfo) return;
  std::string line = tofield(text, 41) + base.substr(0, 34) + ext;
  infow.TextInfo(++infow.NInfo) = tofield(line, 75);
}

}  // namespace

void maketables() {
  infow.NInfo = 0;
  metrics.KPhaseBasic = metrics.KPhase;
  const std::string base = structurebase();
  units.ErrFlag = 0;
  if (atomictables(base)) infoline("Tables of atomic parameters saved to:", base, ".tba");
  // The flag is cleared before each group so that an error in one does not make the next look
  // failed; writefile, for one, gives up when it is set.
  units.ErrFlag = 0;
  if (maketablesmolecules(base)) infoline("Tables of molecular parameters saved to:", base, ".tbm");
  units.ErrFlag = 0;
  if (maketablesdistances(base)) infoline("Distances and angles to:", base, ".tbd");
  units.ErrFlag = 0;
  if (infow.NInfo > 0) feinfoout(-1.f, -1.f, "INFORMATION");
  restorephase(metrics.KPhaseBasic);
}

}  // namespace vorn::exchange
