#include "exchange/nacticifaliases.h"

#include "crystal/atomdata.h"
#include "exchange/nacticifkeys.h"
#include "platform/baskeys.h"
#include "platform/existfile.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/messages.h"
#include "platform/openfile.h"
#include "platform/unitnumbers.h"
#include "platform/units.h"
#include "platform/worksp.h"

namespace vorn {

std::pair<int, int> CifAliases::find(std::string_view name) const {
  std::string low(name);
  mala(low);
  const auto at = position.find(low);
  return at == position.end() ? std::pair<int, int>(0, 0) : at->second;
}

std::string cifaliasesfilename() {
  const std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/cif_alias.dat";
  return dir + "cif" + baskeys.DirSeparator + "cif_alias.dat";
}

void nacticifaliases(CifAliases& aliases) {
  aliases.position.clear();
  const std::string path = cifaliasesfilename();
  if (!existfile(path)) {
    fechybne(-1.f, -1.f, "the dictionary file \"" + path + "\" does not exist", "The action cannot be performed", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const int unit = nextlogicnumber();
  openfile(unit, path, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeifopened(unit);
    return;
  }
  std::string line;
  int lineno = 0;
  while (unitreadrecord(unit, line) == UnitOk) {
    ++lineno;
    if (line.size() > 256) line.resize(256);
    if (lineno == 1 && !line.empty() && line[0] == '#') continue;  // the version line
    skrtni09(line);
    int k = 0, i = 0, j = 0;
    std::string wi, wj, name;
    kus(line, k, wi);
    kus(line, k, wj);
    kus(line, k, name);
    if (!intfromword(wi, i) || !intfromword(wj, j) || i < 1 || i > CifKeyItems || j < 1 || j > CifKeyClasses || name.empty() ||
        name[0] != '_') {
      fechybne(-1.f, -1.f, "the line " + std::to_string(lineno) + " of the dictionary file \"" + path + "\" is skipped",
               std::string(usedpart(line)).substr(0, 80), 0, 3);
      continue;
    }
    mala(name);
    aliases.position.emplace(name, std::pair<int, int>(i, j));
  }
  unitclose(unit);
}

}  // namespace vorn
