// The pull-down menus under the menu-bar titles, with their second level beside the
// highlighted line. Texts, on-flags and counts come from the menu model of one title; the hot
// letters drawn go into its HotKeys and SubHotKeys.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The second-level pull-down on screen.
struct Subrol {
  int Open = 0;
  float X = 0.f, Top = 0.f, Width = 0.f, Height = 0.f;
};
extern Subrol subrol;
void resetsubrol();

// Hangs the pull-down of TITLE at (x, y); ACTION is "create", "remove", "test" (the pointer
// moves the highlight), "check" (LINE under the pointer, nothing drawn) or "switch" (the
// highlight follows LINE and SUBLINE); any other word does nothing.
void roleta(float x, float y, int& line, int title, int& subline, std::string_view action);
// One line of TITLE's pull-down, top-left (x, y), W wide. MODE 1 highlighted (its second
// level opens), 0 plain, -1 plain with a shown second level closed.
void fewrmenuitemo(float x, float y, float w, std::string_view text, std::string& hotkey, int title, int line,
                   int textcolour, int backcolour, int mode);
// Where the screen under the pull-downs is kept.
std::string roletaimage();
std::string subrolimage();

}  // namespace vorn
