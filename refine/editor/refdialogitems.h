// Items of the refine keyword dialogs: boxes and fields made at a dialog position, and the
// editing copy and run values of the refine keywords by slot.
#pragma once
#include <string_view>

namespace vorn {

// A check box (group 0) or radio box at x on line, its label right of it; the box's number.
int refbox(int id, float x, int line, std::string_view label, int check, int group);
// A radio box at x on line with its label centred above it on the line before.
int refradiounder(int id, float x, int line, std::string_view label, int group);
// An edit window of width w right of its label at x; updown adds the arrows.
int reffield(int id, float x, int line, std::string_view label, float w, int check = 0, bool updown = false);
// The x just right of the field that reffield makes with these arguments, for a text behind it.
float refafter(float x, std::string_view label, float w, bool updown = false);
// The number (0-based) of the selected box among n boxes from first.
int refselected(int first, int n);
// After a check point the loop resumes with the focus in window w.
void reffocus(int w);
// After the check point of a box the loop resumes without the box's event, which it would
// dispatch again; after that of an edit window it goes on with the event that left the window.
void refhandled();

// Current values of the editing copy.
int& refint(int slot);
float& refreal(int slot);
// Resets a keyword of the editing copy to its default.
void refdefault(int slot);

}  // namespace vorn
