// The frame of the dialogs that edit the list commands of the "refine" block: the command-list
// editor over the keyword file with the dialog's own items below it, and the helpers that the
// read and write routines of those dialogs share (the messages are those of listcommandcheck.h).
#pragma once
#include <string>
#include <string_view>

#include "files/commands/repeatcommands.h"
#include "refine/editor/refdialogitems.h"

namespace vorn {

struct RefListDialog {
  const char* keyword;  // the list command whose keyword file is edited
  int nlines;           // text lines of the dialog
  void (*make)(int id, int line);  // the own items, below line LINE
  void (*defaults)();              // the state to its defaults
  void (*refresh)();               // the fields from the state
  // A check point of the dialog's own items (the event is already cleared): returns the resume
  // flag of the next wait, or -1 when the check point is not one of them.
  int (*own)();
  RepeatReadCommand read;
  RepeatWriteCommand write;
};

// Runs the dialog until its Ok or Esc; a locked structure gets no Ok button.
void reflistdialog(const RefListDialog& d);

// The next word of command after k, cut to len (0 keeps it whole); false after "the command is
// too short" when none is left.
bool refnextword(const std::string& command, int& k, std::string& word, std::size_t len, int& ich);
// A word of a message in double quotes, cut to len characters.
std::string refquoted(std::string_view word, std::size_t len);
// A real written with this many decimals in 15 columns and then shortened (1.5000 -> 1.5).
std::string refshortreal(float x, int decimals);
// An integer written in 15 columns with the blanks removed.
std::string refshortint(int n);
// An atom list of the equation and restric lines checked (wildcards and molecules allowed, no
// symmetry parts) and normalised in place; the complaint, empty when none.
std::string refcheckatomlist(std::string& text);
// The atom list of edit field w for a write routine, checked: false with ich 1 when blank, or
// after the error box when it fails the check.
bool refatomlistfield(int w, std::string& atoms, int& ich);
// The event of a check point answered, so that the resumed wait does not act on it again.
void refdropevent();
// The Ok switch of the list editor: no Ok for a locked structure.
int reflockswitch();

}  // namespace vorn
