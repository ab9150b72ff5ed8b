// Other names of the items of the CIF item list ("cif_alias.dat" beside "cif.dat"): the old
// DDL1 names and the dotted DDLm names of the dictionaries, each with the position (i, j)
// whose current name it stands for.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vorn {

struct CifAliases {
  // lower-cased name -> (i, j); the first line of a name wins
  std::unordered_map<std::string, std::pair<int, int>> position;
  // The position a data name stands for, (0, 0) when it is no alias; case is ignored.
  std::pair<int, int> find(std::string_view name) const;
};

// Loads the installation's alias list; a missing list is reported and sets ErrFlag.
void nacticifaliases(CifAliases& aliases);
std::string cifaliasesfilename();

}  // namespace vorn
