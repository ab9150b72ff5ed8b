/*
 * Loads the alternative data names into a hash map and looks them up there. Names are lower-cased
 * both on loading and on lookup, which is what makes case irrelevant.
 */
#include "exchange/nacticifaliases.h"

#include "exchange/nacticifkeys.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/worksp.h"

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
  const auto items = readcifitemlines(cifaliasesfilename(), true);
  // The map was cleared before, so after a failed read find answers (0, 0) for every name.
  if (!items) return;
  for (CifItemLine item : *items) {
    mala(item.name);
    aliases.position.emplace(std::move(item.name), std::pair<int, int>(item.i, item.j));
  }
}

}  // namespace vorn
