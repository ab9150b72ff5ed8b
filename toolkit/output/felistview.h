// The built-in listing viewer: the listing a page at a time in a window of its own, with Find,
// Find next, the Go to menu of the listing's known sections, Print, Pg Top and Close.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One entry of the Go to menu: the label shown and the key searched (lower case). The first
// entry is the top of the listing, the last its bottom; their keys are blank.
struct ListSection {
  std::string label;  // 40 characters
  std::string key;    // 128 characters
};

// The sections a listing of FILE offers, chosen by the extension the name ends in.
std::vector<ListSection> felistsections(std::string_view file);

// Shows FILE in the viewer window until the user closes it; the main window is closed meanwhile
// and made again afterwards. Does nothing without graphics.
void felistview(std::string_view file);

}  // namespace vorn
