// The repeated-commands editor.
#include "files/commands/repeatcommands.h"

#include <algorithm>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/fepc.h"
#include "platform/session/fesystem.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/messages/messages.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/fedosomethingorcancel.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/widgets/fesbwstring.h"
#include "toolkit/quest.h"

namespace vorn {

// Both objects serve one open editor at a time: repeatcommandsprolog resets and fills them, and
// the other routines depend on that.
RepeatButt repeatbutt;
RepeatCommands repeatcommands;

namespace {

// A reference, so assigning RepeatCommands{} to st resets the shared object itself.
RepeatCommands& st = repeatcommands;

// Where the label right of Add stands, relative to the dialog.
float addLabelX = 0.f, rowMiddle = 0.f;

// Turns the list's number within the dialog into its index in the sbw arrays: List 2 with SbwFr 3
// gives 4. 0 means there is no valid list, and the helpers below then return harmless defaults
// instead of indexing.
int global() {
  const int g = st.List + sbw.SbwFr - 1;
  return g >= 1 && g <= MaxSbw ? g : 0;
}

int nlines() {
  const int g = global();
  return g > 0 ? sbw.SbwNLines(g) : 0;
}

int selected() {
  const int g = global();
  return g > 0 ? sbw.SbwSel(g) : 0;
}

int firstshown() {
  const int g = global();
  return g > 0 ? sbw.SbwFirst(g) : 1;
}

int rows() {
  const int g = global();
  return g > 0 ? sbw.SbwRows(g) : 9;
}

std::string line(int k) { return global() > 0 ? fesbwstring(k, global()) : std::string(256, ' '); }

// The list's file is closed before it is changed.
void closelist() {
  const int g = global();
  if (g == 0) return;
  closeifopened(sbw.SbwLn(g));
  // The number is cleared so that a second call does not close a unit that has since been given to
  // another file.
  sbw.SbwLn(g) = 0;
}

// The list read again from its file, shown from line first with line sel selected.
void reread(int first, int sel) {
  // The selection on the first shown line is taken off before the wanted line is selected. A
  // selection past the end moves to the last line, 5 in a list of 4 becoming 4. An empty list is
  // left without one, since std::clamp needs a lower bound no greater than the upper.
  closelist();
  fequestsbwmenuopen(st.List, st.File, 2);
  const int g = global();
  if (g == 0) return;
  fequestsbwshow(st.List, first);
  fequestsbwitemoff(st.List, sbw.SbwFirst(g));
  if (sbw.SbwNLines(g) > 0) fequestsbwitemon(st.List, std::clamp(sel, 1, sbw.SbwNLines(g)));
}

// Replaces lines from..to by n others; n may differ from their number, as when Clone puts two
// lines in place of one. The list stays closed afterwards, so a reread must follow.
void rewrite(int from, int to, const std::string* lines, int n) {
  closelist();
  rewritelinesonfile(st.File, from, to, lines, n);
}

// "!" in front of a command; false (told) when the command would lose its last character.
bool disable(std::string& command) {
  // The "!" needs a place of its own: 255 characters still fit, 256 do not.
  if (idel(command) >= 256) {
    fechybne(-1.f, -1.f, "the command is too long to be disabled", "", 0, 2);
    return false;
  }
  command = tofield("!" + std::string(usedpart(command)), 256);
  return true;
}

// The buttons that need a line are opened only while the list has one; Edit and Add are left out
// because they also work on an empty list. The label has to be removed under its old text, so that
// happens before AddLabel changes.
void refresh() {
  const int state = nlines() > 0 ? 1 : 3;
  for (int b : {repeatbutt.Delete, repeatbutt.Clone, repeatbutt.Down, repeatbutt.Up, repeatbutt.Disable,
                repeatbutt.Enable, repeatbutt.Load})
    if (buttonstatequest(b) != (state == 1 ? 1 : 3)) fequestbuttonopen(b, state);
  if (!st.AddLabel.empty()) fequestabslabelremove(st.Id, addLabelX, rowMiddle, st.AddLabel, "L");
  st.AddLabel = tofield(st.LoadedLine == 0 ? "Add" : "Rewrite", 10);
  fequestabslabelmake(st.Id, addLabelX, rowMiddle, st.AddLabel, "L");
}

// The callers take 1 as Yes, 2 as No and 0 as Cancel.
int ask(std::string_view question) {
  const std::string labels[2] = {"%Yes", "%No"};
  return fedosomethingorcancel(question, labels, 2);
}

// The action of one of the editor's line buttons; the list follows the Part's view rules.
void linebutton(int b) {
  // Selection and view are noted before anything closes the list, because reread needs them
  // afterwards.
  const int s = selected(), n = nlines(), f = firstshown(), r = rows();
  // Edit comes before the test for an empty list, so that first commands can be typed in. The list
  // lets go of the file while the editor has it.
  if (b == repeatbutt.Edit) {
    closelist();
    feedit(st.File, false);
    reread(f, s);
  } else if (n < 1 || s < 1) {
    // Nothing to act on.
  } else if (b == repeatbutt.Delete) {
    fequestsbwitemseldel(st.List);
  } else if (b == repeatbutt.Disable || b == repeatbutt.Enable) {
    std::string l = line(s);
    bool ok = true;
    if (b == repeatbutt.Disable && l[0] != '!') ok = disable(l);
    if (b == repeatbutt.Enable && l[0] == '!') l = tofield(l.substr(1), 256);
    if (ok) {
      rewrite(s, s, &l, 1);
      reread(f, s);
    }
  } else if (b == repeatbutt.Clone) {
    const std::string l = line(s);
    const std::string two[2] = {l, l};
    rewrite(s, s, two, 2);
    reread(s >= f + r - 1 ? s - r + 2 : f, s + 1);
  } else if (b == repeatbutt.Up) {
    if (s > 1) {
      // Both lines are fetched before rewrite closes the file they come from. The selection
      // follows the moved command, and the view scrolls by one only if the command was on its top
      // row.
      const std::string two[2] = {line(s), line(s - 1)};
      rewrite(s - 1, s, two, 2);
      reread(f < s ? f : f - 1, s - 1);
    }
  } else if (b == repeatbutt.Down) {
    if (s < n) {
      const std::string two[2] = {line(s + 1), line(s)};
      rewrite(s, s + 1, two, 2);
      reread(s < f + r - 1 ? f : f + 1, s + 1);
    }
  }
  fequestbuttonoff(b);
}

}  // namespace

// The order matters: the file must exist before it is copied, and the copy must be made before the
// list can change anything. The dialog made here stays open until repeatcommandsepilog.
void repeatcommandsprolog(int& id, std::string_view filename, float width, int nlines, int& nextline,
                          int okmode) {
  st = RepeatCommands{};
  st.File = std::string(usedpart(filename));
  // The list needs a file to show; an absent one is an empty list.
  if (fefilesize(st.File) < 0) {
    const int u = nextlogicnumber();
    if (u > 0 && unitopen(u, st.File, UnitForm::Formatted, "replace") == UnitOk) unitclose(u);
  }
  std::string backup = "vcmd";
  int len = 0;
  createtmpfile(backup, len, 0);
  st.Backup = std::string(usedpart(backup));
  fetmpfilesadd(st.Backup);
  // Changes made in the editor go straight into the file, so this copy is what brings back the old
  // commands when the dialog is cancelled.
  copyfile(st.File, st.Backup);

  id = nextquestid();
  st.Id = id;
  fequestcreate(id, -1.f, -1.f, width, 0, nlines, " ", 0, colors.ColorLightGray, 0, okmode);
  event.EventReportKeys = true;
  grc.SbwDoubleClickOn = 1;

  fequestsbwmake(id, 5.f, 7, width - 60.f, 9.f * defsize.MenuLineYd);
  st.List = sbw.SbwLastMade;
  fequestsbwmenuopen(st.List, st.File, 2);
  const int g = global();
  // The list with its scroll bar, and its lower edge, relative to the dialog.
  const float t = g > 0 ? sbw.SbwBarXMax(1, g) - sbw.SbwXMin(g) : width - 55.f;
  const float ylow = g > 0 ? sbw.SbwYMin(g) - quest.QuestYMin(id) : 0.f;

  const float x = t + 10.f, w = width - x - 5.f;
  auto button = [&](float bx, int line, float bw, const char* label) {
    fequestbuttonmake(id, bx, line, bw, defsize.ButYd, label);
    fequestbuttonopen(but.ButtonLastMade, 1);
    return but.ButtonLastMade;
  };
  repeatbutt = RepeatButt{};
  repeatbutt.Edit = button(x, 1, w, "Edi%t");
  repeatbutt.Delete = button(x, 2, w, "%Delete");
  repeatbutt.Clone = button(x, 3, w, "%Clone");
  repeatbutt.Down = button(x, 4, w / 2.f - 2.f, "D%own");
  repeatbutt.Up = button(x + w / 2.f + 2.f, 4, w / 2.f - 2.f, "%Up");
  repeatbutt.Disable = button(x, 5, w, "D%isable");
  repeatbutt.Enable = button(x, 6, w, "Ena%ble");

  const float b = defsize.ButYd;
  const float yrow = ylow - 4.f - b;
  rowMiddle = yrow + b / 2.f;
  // The two buttons lie about the middle of the list: with t 300, Load starts at 100 and Add ends
  // at 200.
  const float xload = t / 2.f - 50.f, xadd = t / 2.f + 50.f - b;
  fequestabsbuttonmake(id, xload, yrow, b, b, "#");
  repeatbutt.Load = but.ButtonLastMade;
  fequestbuttonopen(repeatbutt.Load, 1);
  fequestabsbuttonmake(id, xadd, yrow, b, b, "^");
  repeatbutt.Add = but.ButtonLastMade;
  fequestbuttonopen(repeatbutt.Add, 1);
  fequestabslabelmake(id, xload - 3.f, rowMiddle, "Load", "R");
  addLabelX = xadd + b + 3.f;
  fequestabslinemake(id, yrow - 3.f);
  nextline = 8;
}

// Waits until something concerns the caller. Outcome 1 means a line was loaded into the form, 2
// that the form's command was stored, 0 that the event itself is left for the caller to handle.
// The line buttons and refused commands are dealt with inside the loop.
void repeatcommandsevent(int& id, int& resume, int& ich, int& outcome, RepeatReadCommand readcommand,
                         RepeatWriteCommand writecommand, QuestCheckHook check1, QuestCheckArg check2) {
  outcome = 0;
  bool again = false;  // back to the wait without a refresh
  for (;;) {
    if (!again) refresh();
    again = false;
    fequesteventwithcheck(id, resume, ich, check1, check2);
    st.CloseAfterAdd = false;
    resume = 1;
    if (event.CheckType == kCheckEnded && ich == 0) {
      // Ok: a command left in the form may still be wanted.
      std::string command(256, ' ');
      int error = 0;
      // A trial run only: an empty or half-filled form is no error at this point, so messages are
      // held back. Both flags are cleared at once, so that later messages appear again.
      units.IgnoreWarnings = units.IgnoreErrors = true;
      writecommand(command, error);
      units.IgnoreWarnings = units.IgnoreErrors = false;
      command = tofield(command, 256);
      // No is the starting answer, so the dialog closes without a question when the form gives no
      // valid command or the loaded line is unchanged.
      int answer = 2;
      if (error == 0 && st.LoadedLine == 0) {
        answer = ask("Do you want to add the new command?");
      } else if (error == 0) {
        // The loaded line is what Add would rewrite, with its "!" when it was disabled.
        std::string built = command;
        // For a loaded "!abc" the form builds "abc"; with the "!" put back the two are equal and
        // nothing is asked.
        if (!st.LoadedEnabled) built = tofield("!" + std::string(usedpart(command)), 256);
        if (built != tofield(line(st.LoadedLine), 256)) answer = ask("Do you want to save the last command?");
      }
      if (answer == 0) {
        resume = 0;
        again = true;
        continue;
      }
      if (answer == 1) {
        // Yes is handled as a press of Add. CloseAfterAdd then makes that branch report the end of
        // the dialog, provided the command could be stored.
        event.CheckType = kEventButton;
        event.CheckNumber = repeatbutt.Add;
        st.CloseAfterAdd = true;
      }
    }
    int type = event.CheckType, number = event.CheckNumber;
    if (type == kEventKey && event.ControlDown && (number == 1 || number == 2)) {
      type = kEventButton;
      number = number == 1 ? repeatbutt.Add : repeatbutt.Load;
    } else if (type == kEventKey || type == kEventChar || type == kEventCtrlKey) {
      // The key belongs to the form's field that has the focus.
      // Without a focused field the wait just goes on.
      const int f = quest.QuestEdwFocus;
      // Edit windows are numbered within the dialog in EventNumber and over all dialogs in
      // EventNumberAbs, hence the shift by EdwFr.
      event.EventType = f > 0 ? kEventEditWindow : kEventNone;
      event.EventNumber = f > 0 ? f - edw.EdwFr + 1 : 0;
      event.EventNumberAbs = f;
      again = true;
      continue;
    } else if (type == kEventScrollDoubleClick && number % 100 == st.List) {
      type = kEventButton;
      number = repeatbutt.Load;
    } else if (type != kEventButton) {
      outcome = 0;
      return;
    }
    const RepeatButt& b = repeatbutt;
    if (number == b.Edit || number == b.Delete || number == b.Disable || number == b.Enable ||
        number == b.Clone || number == b.Up || number == b.Down) {
      linebutton(number);
      resume = 0;
      continue;
    }
    if (number == b.Add) {
      std::string command(256, ' ');
      int error = 0;
      writecommand(command, error);
      command = tofield(command, 256);
      // A command loaded from a disabled line is stored disabled again. If there is no room for
      // the "!", nothing is written and the form stays as it is.
      if (error == 0 && !st.LoadedEnabled && !disable(command)) error = 1;
      if (error != 0) {
        fequestbuttonoff(b.Add);
        resume = 0;
        again = true;
        continue;
      }
      const int s = selected(), f = firstshown();
      closelist();
      // A loaded line is rewritten where it was loaded from, whatever is selected now.
      if (st.LoadedLine == 0)
        appendfile(st.File, &command, 1);
      else
        rewritelinesonfile(st.File, st.LoadedLine, st.LoadedLine, &command, 1);
      reread(f, s);
      outcome = 2;
      fequestbuttonoff(b.Add);
      // The form no longer belongs to a line, so the next command is appended and the label
      // returns to "Add".
      st.LoadedLine = 0;
      st.LoadedEnabled = true;
      if (st.CloseAfterAdd) {
        // Restores the Ok event that the press of Add had replaced, so the caller sees the dialog
        // end.
        event.CheckType = kCheckEnded;
        outcome = 0;
      }
      return;
    }
    if (number == b.Load) {
      const int s = selected();
      if (nlines() < 1 || s < 1) {
        fequestbuttonoff(b.Load);
        resume = 0;
        again = true;
        continue;
      }
      const std::string l = line(s);
      st.LoadedEnabled = l[0] != '!';
      int error = 0;
      // The line is handed over with its "!", which the reading routine has to accept.
      readcommand(l, error);
      fequestbuttonoff(b.Load);
      if (error != 0) {
        resume = 0;
        again = true;
        continue;
      }
      outcome = 1;
      // Set only after a successful read, so a refused line does not become the target of the next
      // Rewrite.
      st.LoadedLine = s;
      return;
    }
    outcome = 0;
    return;
  }
}

// ich 0 keeps the edited file and drops the backup; otherwise the backup takes the file's place.
// The list is closed first because its file may be replaced, and the state is reset last because
// the backup's name is needed until then.
void repeatcommandsepilog(int id, int ich) {
  closelist();
  if (ich == 0)
    deletefile(st.Backup);
  else
    movefile(st.Backup, st.File, 0);
  fetmpfilesclear(st.Backup);
  grc.SbwDoubleClickOn = 0;
  fequestremove(id);
  st = RepeatCommands{};
}

}  // namespace vorn
