// Parameter rows of the editors' dialogs: a value window named by the parameter namer with its
// key box, and the row of buttons that set the keys or the default values.
#pragma once
#include <string_view>

namespace vorn {

// Makes the row of global parameter k (name, value and key) at xl / xe on line.
void em40makeparrow(int id, float xl, float xe, int line, int k, int& iedw, int& icrw);
// Opens the made row again for parameter k.
void em40openparrow(int id, int iedw, int icrw, int k);
void em40closeparrow(int iedw, int icrw);
// Three buttons 50 wide, 10 apart, centred in a dialog of this width; first gets the first.
void em40makekeybuttons(int id, float width, int line, std::string_view fix, int& first);
// Opens the n key boxes from icrw checked or not.
void em40setkeyboxes(int icrw, int n, bool on);
// Opens the n value windows from iedw with x.
void em40setvalues(int iedw, int n, float x);

}  // namespace vorn
