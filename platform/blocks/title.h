// Shared block `title`: the structure's title and the title line of the command block just found.
#pragma once
#include <string>

namespace vorn {

struct Title {
  std::string StructureTitle = std::string(80, ' ');
  std::string BlockTitle = std::string(80, ' ');
  std::string ListingTitle = std::string(80, ' ');  // title of the current listing
  int PageNumber = 0;  // last listing page begun, 0 before the first
};
extern Title title;
void resettitle();

}  // namespace vorn
