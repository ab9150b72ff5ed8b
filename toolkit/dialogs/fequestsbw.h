// Scroll windows of the current dialog, by dialog-local number.
#pragma once
#include <string_view>

namespace vorn {

// The window WIDTH x HEIGHT with its left edge at X and its lower edge on the centre of LINE
// (or at Y) of dialog ID; made closed.
void fequestsbwmake(int id, float x, int line, float width, float height);
void fequestabssbwmake(int id, float x, float y, float width, float height);
// Opens window I on FILE as a menu (over-long lines shortened by mode CUT) or as a text of
// NROWS rows; it then takes the keys.
void fequestsbwmenuopen(int i, std::string_view file, int cut);
void fequestsbwtextopen(int i, int nrows, std::string_view file);
void fequestsbwshow(int i, int first);
// Selects LINE of a menu (the last line when LINE is beyond it), or clears the selection.
void fequestsbwitemon(int i, int line);
void fequestsbwitemoff(int i, int line);
// I <= 0 does nothing.
void fequestsbwclose(int i);
// Also closes the window's file and forgets its name.
void fequestsbwremove(int i);
// Deletes the selected line of a menu from its file and selects the line that followed it.
void fequestsbwitemseldel(int i);

}  // namespace vorn
