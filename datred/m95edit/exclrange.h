// One pass of the disabling and enabling of reflections: a stretch of records of the current
// working file switched off or on into the new one, and the information texts about it.
#pragma once
#include <string>
#include <vector>

namespace vorn {

struct ExclRange {
  bool byindices = false;
  int start[6] = {}, end[6] = {};  // indices, or start[0], end[0] the record numbers
  bool disable = true;
  bool standards = false;  // standard reflections may be changed
};

struct ExclResult {
  bool counted = false;  // the new file holds the change
  int first = 0, last = 0;
  int ihfirst[6] = {}, ihlast[6] = {};
  int nref = 0, ndisabled = 0;
};

// Reads unit cur and writes unit out (head block first); both rewound at the end. ierr 1
// after a read error (reported), the new file then not to be used.
ExclResult exclrange(int cur, int out, const ExclRange& r, int& ierr);
// The lines of the information box after a pass.
std::vector<std::string> exclinfo(const ExclRange& r, const ExclResult& res);

}  // namespace vorn
