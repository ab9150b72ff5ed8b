// Shared block `title`: the structure's title and the title line of the command block just found.
#pragma once
#include <string>

namespace vorn {

struct Title {
  std::string StructureTitle = std::string(80, ' ');
  std::string BlockTitle = std::string(80, ' ');
};
extern Title title;
void resettitle();

}  // namespace vorn
