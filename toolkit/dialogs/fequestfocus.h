// The keyboard focus of a dialog over all its controls: the stops that Tab reaches in reading
// order, the focus moved between them and its mark.
#pragma once
#include <vector>

namespace vorn {

// A control that takes the focus: KIND is the event kind of the control (kEventButton,
// kEventEditWindow, kEventCheckBox, kEventSelection for the run of selection windows,
// kEventScrollRow for a scroll window, kEventTabPage for the tabs of a tab card), INDEX its
// global index (the first selection window, 1 for the tabs); kind 0 none.
struct FocusStop {
  int kind = 0;
  int index = 0;
  bool operator==(const FocusStop&) const = default;
};

// The enabled controls of dialog ID (the current one) in reading order: top to bottom, and
// left to right along a line.
std::vector<FocusStop> fequestfocusstops(int id);
// True when dialog ID is the page in front of the tab card shown.
bool fequestcardshown(int id);
// The stop that has the focus in dialog ID: the focused edit window, the selection windows
// while they take the keys, else the control the keyboard moved to last; kind 0 none.
FocusStop fequestfocuscurrent(int id);
// The stop after the focus (DIR 1) or before it (-1), wrapping; kind 0 when there is none.
FocusStop fequestfocusnext(int id, int dir);
// Moves the focus of dialog ID to STOP: an edit window gets the caret on the next pass, any
// other control the dotted mark (the caret is taken away first).
void fequestfocusmove(int id, const FocusStop& stop);
// Draws the mark of the focus of dialog ID when it is not drawn (or the control was drawn
// anew since), and takes a stale one away.
void fequestfocusshow(int id);
// PageUp and PageDown in dialog ID press its buttons PREVIOUS and NEXT (dialog-local numbers,
// 0 none): a viewer's steps through its sections or layers. Set after the buttons are made.
void fequestpagebuttons(int id, int previous, int next);
// The global index of the enabled page button of dialog ID for PageUp (DIR -1) or PageDown
// (1), 0 none.
int fequestpagebutton(int id, int dir);
// A key in the event record that stands for a button of dialog ID (PageUp or PageDown for its
// page button, a hot key's plain character) made into that button's press: true when it did.
// For the loops that look at presses while they work.
bool fequestkeyasbutton(int id);
// Forgets the keyboard focus and the page buttons of dialog ID (made or removed).
void fequestfocusforget(int id);

}  // namespace vorn
