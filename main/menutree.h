// The main menu's model: title, line and second-level texts ("%" marks the hot letter) and
// the counts of lines; positions count from 1 and are the keys of the dispatch.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MenuTitles = 5;
constexpr int MenuLines = 14;

struct Menutree {
  Arr1<std::string, MenuTitles> TitleText;               // 12 characters
  Arr2<std::string, MenuLines, MenuTitles> MenuText;     // 50 characters
  Arr3<std::string, MenuLines, MenuLines, MenuTitles> SubText;
  Arr1<int, MenuTitles> NLines;
  Arr2<int, MenuLines, MenuTitles> NSub;
  // Whether an item may be chosen; a second-level item only when its line may.
  Arr2<int, MenuLines, MenuTitles> LineOn;
  Arr3<int, MenuLines, MenuLines, MenuTitles> SubOn;
  // Hot letters of the lines and second-level lines, 14 characters, as last drawn.
  Arr1<std::string, MenuTitles> HotKeys;
  Arr2<std::string, MenuLines, MenuTitles> SubHotKeys;
  Menutree();
};
extern Menutree menutree;
void resetmenutree();

// The texts that depend on the structure, the second-level texts and the counts.
void setmenutexts();
// The greying of every line and second-level line, from the structure's files and flags.
void setmenuflags();

}  // namespace vorn
