// The editor of the "refine" command block: a menu of the groups of commands, the dialog of the
// chosen group, and the block written back when the menu is left.
#pragma once
#include <string>
#include <vector>

namespace vorn {

void setcommandsrefine();
// The fifteen item texts (30 characters) and enable flags of the menu, with the counts of the
// list commands' lines.
void refcommandsmenu(std::vector<std::string>& texts, std::vector<int>& enabled);
// Fills the main program's slot of the refine command editor.
void installsetcommandsrefine();

}  // namespace vorn
