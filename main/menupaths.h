// The menu paths that a batch command file can name, from the main menu's texts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Every path "Title->Line" (or "Title->Line->Subline" where the line has a second level) of
// the main menu in the states a structure can put it in: single-crystal and powder data, the
// structure locked or not, the powder simulation on or off; without the developer's lines
// and the names of molecules. In the menu's order, each once.
std::vector<std::string> menupaths();
// The paths of menupaths() nearest to RECORD in spelling, at most COUNT, nearest first.
std::vector<std::string> nearestmenupaths(std::string_view record, int count = 3);

}  // namespace vorn
