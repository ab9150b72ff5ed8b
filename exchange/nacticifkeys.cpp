/*
 * Reads lists of "i j name" lines and spreads the names over the item table. One reader parses and
 * checks the lines for both the item list and the alias list. The table is blanked after the list
 * has been read, so a failed read cannot empty it.
 */
#include "exchange/nacticifkeys.h"

#include <utility>

#include "crystal/scattering/atomdata.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

CifKeys cifkeys;

std::string cifkeysfilename() {
  const std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/cif.dat";
  return dir + "cif" + baskeys.DirSeparator + "cif.dat";
}

std::optional<std::vector<CifItemLine>> readcifitemlines(const std::string& path, bool datanames) {
  if (!existfile(path)) {
    fechybne(-1.f, -1.f, "the dictionary file \"" + path + "\" does not exist", "The action cannot be performed", 0, 2);
    units.ErrFlag = 1;
    return std::nullopt;
  }
  const int unit = nextlogicnumber();
  openfile(unit, path, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeifopened(unit);
    return std::nullopt;
  }
  std::vector<CifItemLine> items;
  std::string line;
  int lineno = 0;
  while (unitreadrecord(unit, line) == UnitOk) {
    ++lineno;
    if (line.size() > 256) line.resize(256);
    // The line is counted before it is passed over, so line numbers in the warnings agree with the
    // file. A "#" line further down is parsed like any other.
    if (lineno == 1 && !line.empty() && line[0] == '#') continue;  // the version line
    skrtni09(line);
    int k = 0;
    CifItemLine item;
    std::string wi, wj;
    kus(line, k, wi);
    kus(line, k, wj);
    kus(line, k, item.name);
    // The range test also protects nacticifkeys, which computes a table index from i and j without
    // checking again.
    if (!intfromword(wi, item.i) || !intfromword(wj, item.j) || item.i < 1 || item.i > CifKeyItems || item.j < 1 ||
        item.j > CifKeyClasses || (datanames && (item.name.empty() || item.name[0] != '_'))) {
      fechybne(-1.f, -1.f, "the line " + std::to_string(lineno) + " of the dictionary file \"" + path + "\" is skipped",
               std::string(usedpart(line)).substr(0, 80), 0, 3);
      continue;
    }
    items.push_back(std::move(item));
  }
  unitclose(unit);
  return items;
}

void nacticifkeys(std::string* CifKey, int* CifKeyFlag, int InCurrentDir, int Len) {
  const std::string path = InCurrentDir != 0 ? std::string("cif.dat") : cifkeysfilename();
  const auto items = readcifitemlines(path, false);
  if (!items) return;
  const int n = CifKeyItems * CifKeyClasses;
  for (int e = 0; e < n; ++e) {
    CifKey[e] = std::string(static_cast<std::size_t>(Len), ' ');
    CifKeyFlag[e] = 0;
  }
  // Item runs fastest: (i, j) = (2, 3) lands at 2 * 400 + 1 = 801. A later line for the same
  // position replaces an earlier one, while the alias list keeps the first.
  for (const CifItemLine& item : *items) CifKey[(item.j - 1) * CifKeyItems + item.i - 1] = tofield(item.name, Len);
}

}  // namespace vorn
