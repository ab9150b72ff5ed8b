/*
 * Fills the R0 and b matrices of the current phase's atom-type pairs from the installed
 * bond-valence table. The table is read once into a list of records, which is then searched for
 * each ordered pair by element symbol and by the valence derived from the type name. Results go to
 * the shared block bondval and to atomy, so the current phase and its type list must be set
 * beforehand.
 */
#include "crystal/scattering/bondval.h"

#include <cctype>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

Bondval bondval;

// The constructor of the fresh block brings b back to 0.37, and the count of pairs given by
// commands returns to 0.
void resetbondval() { bondval = Bondval{}; }

// Only the last two used characters matter: the sign, then the character before it. "O2-" gives
// sign -1 and digit 2, hence -2.
int valencefromattype(std::string_view AtType) {
  const int n = idel(AtType);
  if (n < 2) return 0;
  const char last = AtType[static_cast<std::size_t>(n - 1)];
  const int sign = last == '+' ? 1 : (last == '-' ? -1 : 0);
  if (sign == 0) return 0;
  const char digit = AtType[static_cast<std::size_t>(n - 2)];
  if (std::isdigit(static_cast<unsigned char>(digit))) return sign * (digit - '0');
  // A sign alone after the element is charge one (Na+, Cl-).
  return std::isalpha(static_cast<unsigned char>(digit)) ? sign : 0;
}

std::string bondvalfilename() {
  // InstallDir is joined as it stands, so it must already end with a separator.
  std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/bvparm.cif";
  return dir + "bondval" + baskeys.DirSeparator + "bvparm.cif";
}

std::vector<BondValRecord> readbondvalrecords(int unit, bool lenient) {
  std::vector<BondValRecord> records;
  std::string line;
  // Once set it stays set. The marker line itself is not parsed as a record.
  bool inloop = false;
  while (unitreadrecord(unit, line) == UnitOk) {
    // Words are split at blanks, so TABs must become blanks first.
    for (char& c : line)
      if (c == '\t') c = ' ';
    if (!inloop) {
      if (!line.empty() && line[0] == '#') continue;
      std::string lower = line;
      mala(lower);
      inloop = lower.find("_valence_param_details") != std::string::npos;
      continue;
    }
    if (idel(line) == 0 || line[0] == '#') continue;
    int k = 0;
    // Columns in order: symbol 1, valence 1, symbol 2, valence 2, R0, b.
    std::string w[6];
    for (auto& word : w) kus(line, k, word);
    BondValRecord r;
    r.Sym1 = std::string(usedpart(w[0])).substr(0, 2);
    r.Sym2 = std::string(usedpart(w[2])).substr(0, 2);
    const bool valences = intfromword(usedpart(w[1]), r.Val1) && intfromword(usedpart(w[3]), r.Val2);
    if (!lenient && !valences) continue;
    const bool r0 = realfromword(usedpart(w[4]), r.R0);
    if (!r0) r.R0 = 0.f;
    const bool b = realfromword(usedpart(w[5]), r.B);
    // Overrides the member's default of 0.37, so a lenient caller sees 0 for an unreadable b.
    if (!b) r.B = 0.f;
    if (!lenient && (!r0 || !b)) continue;
    records.push_back(r);
  }
  return records;
}

namespace {

// 9 in the table stands for any valence; a type without valence takes every one.
bool valencematches(int tabulated, int valence) {
  return tabulated == valence || tabulated == 9 || valence == 0;
}

}  // namespace

void readbondvalcoeff() {
  const int kp = metrics.KPhase;
  // Defaults go in before the file is tried, so each early return leaves them in place.
  bondval.BondValR0.fill(0.f);
  bondval.BondValB.fill(0.37f);
  const std::string name = bondvalfilename();
  if (!existfile(name)) return;
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  // Read once: every pair then searches the same records from the first one.
  const std::vector<BondValRecord> records = readbondvalrecords(unit, false);
  closeifopened(unit);
  const int n = atomy.NAtFormula;
  for (int i = 1; i <= n; ++i) {
    const int vi = valencefromattype(atomy.AtTypeFull(i, kp));
    atomy.AtValence(i, kp) = static_cast<float>(vi);
    const std::string_view si = usedpart(atomy.AtTypeName(i, kp));
    for (int j = 1; j <= n; ++j) {
      const int vj = valencefromattype(atomy.AtTypeFull(j, kp));
      const std::string_view sj = usedpart(atomy.AtTypeName(j, kp));
      // The first matching record wins, so the order of the table decides between several.
      for (const BondValRecord& r : records) {
        const bool direct = eqigcase(r.Sym1, si) && eqigcase(r.Sym2, sj) &&
                            valencematches(r.Val1, vi) && valencematches(r.Val2, vj);
        // A record for Fe 3, O -2 also serves the pair (O2-, Fe3+). Both orders of a pair accept
        // the same records, which keeps the matrices symmetric.
        const bool swapped = eqigcase(r.Sym1, sj) && eqigcase(r.Sym2, si) &&
                             valencematches(r.Val1, vj) && valencematches(r.Val2, vi);
        if (direct || swapped) {
          bondval.BondValR0(i, j) = r.R0;
          bondval.BondValB(i, j) = r.B;
          break;
        }
      }
    }
  }
}

}  // namespace vorn
