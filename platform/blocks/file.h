// Shared block `file`: the current structure's base name and the record-length unit of
// direct-access files.
#pragma once
#include <string>

namespace vorn {

struct File {
  std::string StructureName = std::string(80, ' ');  // base name, may carry a directory part
  int StructureNameLen = 0;                            // its used length; 0 when none is open
  // Record-length units per 4-byte word of a direct-access file; record lengths count bytes.
  int UnformattedRecUnit = 4;
};
extern File file;
void resetfile();

// The structure's base name: the first StructureNameLen characters without trailing blanks
// (with the directory part when it has one); empty when none is open.
std::string structurebase();

}  // namespace vorn
