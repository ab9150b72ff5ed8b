// The editor of a keyword file of list commands: the file's lines in a list with the buttons
// that act on the selected line, and a Load/Add row between the list and the component's own
// form for one command. Changes go into the file at once; Esc puts back the file as it was.
#pragma once
#include <string>
#include <string_view>

#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

// Dialog-local numbers of the editor's buttons; a caller may relabel one after the prolog.
struct RepeatButt {
  int Edit = 0, Clone = 0, Delete = 0, Disable = 0, Enable = 0, Load = 0, Add = 0, Up = 0, Down = 0;
};
extern RepeatButt repeatbutt;

// The one open editor.
struct RepeatCommands {
  int Id = 0;
  std::string File;    // the keyword file shown in the list
  int List = 0;        // dialog-local number of the list window
  std::string Backup;  // the file as it was when the editor opened
  int LoadedLine = 0;  // line loaded into the form, 0 none
  bool LoadedEnabled = true;
  bool CloseAfterAdd = false;
  std::string AddLabel;  // the label shown right of Add
};
extern RepeatCommands repeatcommands;

// The component's form: filled from a line of the list (with its "!" when disabled), and a
// command built from it (without "!"); ich non-zero, after telling why, when it cannot.
using RepeatReadCommand = void (*)(const std::string& command, int& ich);
using RepeatWriteCommand = void (*)(std::string& command, int& ich);

// Opens the dialog, width units wide with nlines lines; the component's form goes on lines
// nextline + 1 on. okmode is the dialog's Ok parameter (negative: no Ok button).
void repeatcommandsprolog(int& id, std::string_view filename, float width, int nlines, int& nextline,
                          int okmode);
// Runs the dialog until something is left for the component: outcome 1 a command was loaded
// into the form, 2 a command was added or rewritten, 0 a check point of the component's own
// or the end of the dialog (CheckType 0, ich 0 after Ok).
void repeatcommandsevent(int& id, int& resume, int& ich, int& outcome, RepeatReadCommand readcommand,
                         RepeatWriteCommand writecommand, QuestCheckHook check1, QuestCheckArg check2);
// Keeps the file after Ok (ich 0), puts the backup back otherwise, and removes the dialog.
void repeatcommandsepilog(int id, int ich);

}  // namespace vorn
