// Drawatom commands as text, the two callbacks of the command-list editor and the Atoms edit
// dialog, which edits the list through a staging file.
#include "contour/drawing/condrawatomsedit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "files/commands/keywordtables.h"
#include "files/commands/repeatcommands.h"
#include "files/records/testatomstring.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/files/wholefiles.h"
#include "toolkit/draw/axes.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/draw/fevoid.h"

namespace vorn {

// Shared by the dialog and its two callbacks. condrawatomsedit sets the three field numbers, which
// must be there before openform or condrawatomwritecommand uses them.
Drawatomquest drawatomquest;

namespace {

std::string keyword() { return std::string(usedpart(concmd.KeyName(ConKeyDrawAtom))); }

// Three decimals are written, so a limit of 1.23456 comes back as 1.235 after a pass through the
// text.
std::string limittext(float x) {
  std::string s;
  recwrite("(f15.3)", {x}, s);
  s = tofield(s, 80);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

// An index outside 1..NColorNames, 0 included, gives "Default", so a command text always has a
// colour word.
std::string colourname(int c) {
  return c >= 1 && c <= colors.NColorNames ? std::string(usedpart(colors.ColorNames(c))) : "Default";
}

void refuse(const std::string& text, int& ich) {
  fechybne(-1.f, -1.f, text, "Edit or delete the relevant command", 0, 2);
  ich = 1;
}

// The message starts blank; if testatomstring leaves it blank, the result is empty and the callers
// take the atom as accepted.
std::string atommessage(std::string& atom) {
  std::string message = std::string(80, ' ');
  testatomstring(atom, 0, 0, 0, 1, message);
  return std::string(usedpart(message));
}

void openform() {
  const Drawatomquest& q = drawatomquest;
  fequeststringedwopen(q.AtomEdw, usedpart(q.AtomText));
  fequeststringedwopen(q.ColourEdw, colourname(q.Colour));
  fequestrealedwopen(q.LimitEdw, q.Limit, false, false);
}

// The limit 2 is also what condrawatomwritecommand takes for a blank limit field.
void emptyform() {
  drawatomquest.AtomText = std::string(80, ' ');
  drawatomquest.Colour = 0;
  drawatomquest.Limit = 2.f;
  openform();
}

// Field numbers count from 1 within the dialog, hence the -1: with EdwFr 21, field 3 has the
// absolute number 23.
void focus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

void nocheck(QuestCheckArg) {}

// The staging file back into drawatc.
void readstaging(int unit) {
  Drawatc& d = drawatc;
  // The list is rebuilt from the file, so the old commands give way to the records read.
  d.NDrawAtom = 0;
  std::string rec;
  bool full = false;
  while (unitreadrecord(unit, rec) == UnitOk) {
    rec = tofield(rec, 80);
    if (idel(rec) == 0) continue;
    // Tested only for a record with text, so a full list followed by blank records raises no
    // warning.
    if (d.NDrawAtom >= ConMaxDrawAtoms) {
      full = true;
      break;
    }
    int n = d.NDrawAtom + 1;
    conreaddrawatstring(rec, n, 80);
    d.NDrawAtom = n;
  }
  if (full) fechybne(-1.f, -1.f, "the number of drawatom commands is limited to 2000", "the others are not kept", 0, 2);
}

}  // namespace

// Also changes the list: the atom name is stored back after uprat. The word order must match
// condrawatomreadcommand, and the "!" of a switched-off command stands directly before the
// keyword.
void conmakedrawatstring(int i, std::string& s) {
  Drawatc& d = drawatc;
  std::string atom(usedpart(d.DrawAtomText(i)));
  uprat(atom);
  d.DrawAtomText(i) = tofield(atom, 80);
  s = (d.DrawAtomOff(i) != 0 ? "!" : "") + keyword() + " " + atom + " " + colourname(d.DrawAtomColour(i)) + " " +
      limittext(d.DrawAtomBond(i));
}

// Takes the words from left to right and fills the form as it goes, so a command refused at its
// limit has already changed the atom and the colour. Blank lines and lines starting with # or *
// give ich 0 and leave the form alone.
void condrawatomreadcommand(const std::string& line, int& ich) {
  ich = 0;
  const std::size_t f = line.find_first_not_of(' ');
  if (f == std::string::npos || line[f] == '#' || line[f] == '*') return;
  int k = 0;
  std::string w;
  kus(line, k, w);
  std::string first(usedpart(w));
  // Only this copy goes through mala; the refusal quotes the word as it was typed.
  mala(first);
  if (first != keyword() && first != "!" + keyword()) {
    refuse("incorrect command \"" + std::string(usedpart(w)).substr(0, 61) + "\"", ich);
    return;
  }
  const int len = idel(line);
  // k stands behind the last word taken. Once it reaches the used length no word is left, so this
  // test comes before each further kus.
  if (k >= len) {
    refuse("the command is too short", ich);
    return;
  }
  kus(line, k, w);
  std::string atom(usedpart(w));
  const std::string message = atommessage(atom);
  if (!message.empty()) {
    refuse("incorrect command \"" + message.substr(0, 61) + "\"", ich);
    return;
  }
  drawatomquest.AtomText = tofield(atom, 80);
  if (k >= len) {
    refuse("the command is too short", ich);
    return;
  }
  kus(line, k, w);
  // The colour word has no refusal of its own. An index outside the colour table is shown by
  // openform as "Default".
  drawatomquest.Colour = colororder(usedpart(w));
  if (k >= len) {
    refuse("the command is too short", ich);
    return;
  }
  kus(line, k, w);
  const std::string word(usedpart(w));
  int kw = 0, bad = 0;
  // Read into a local, so an incorrect number leaves the form's limit unchanged.
  float x = 0.f;
  sttoreal(word, kw, &x, 1, false, bad);
  if (bad != 0) {
    refuse("incorrect real \"" + word.substr(0, 64) + "\"", ich);
    return;
  }
  drawatomquest.Limit = x;
}

// ich is 1 until the last line, so each early return refuses the command. An empty atom field is
// refused without a box. The form's values change only after atom and limit have both passed.
void condrawatomwritecommand(std::string& line, int& ich) {
  ich = 1;
  Drawatomquest& q = drawatomquest;
  int k = 0;
  std::string w;
  // Only the first word of the field counts as the atom.
  kus(edwstringquest(q.AtomEdw), k, w);
  std::string atom(usedpart(w));
  if (atom.empty()) return;
  const std::string message = atommessage(atom);
  if (!message.empty()) {
    fechybne(-1.f, -1.f, message, "", 0, 2);
    return;
  }
  const std::string limit(usedpart(edwstringquest(q.LimitEdw)));
  float x = 2.f;
  if (!limit.empty()) {
    int kl = 0, bad = 0;
    sttoreal(limit, kl, &x, 1, false, bad);
    if (bad != 0) {
      fechybne(-1.f, -1.f, "incorrect real \"" + limit.substr(0, 64) + "\"", "", 0, 2);
      return;
    }
  }
  const std::string colour = std::string(usedpart(std::string(usedpart(edwstringquest(q.ColourEdw))).substr(0, 15)));
  q.AtomText = tofield(atom, 80);
  q.Colour = colororder(colour);
  q.Limit = x;
  // A blank colour must be written as "Default": in a text with only atom and limit, the reader
  // would take the limit for the colour and find the command too short.
  line = tofield(keyword() + " " + atom + " " + (colour.empty() ? "Default" : colour) + " " + limittext(x), 256);
  ich = 0;
}

// The list goes to the staging file, the editor works on that file, and only an ending with ich 0
// reads it back. Otherwise ErrFlag is set and drawatc keeps its commands.
void condrawatomsedit() {
  const std::string staging = std::string(usedpart(file.StructureName)) + "_drawatom.tmp";
  const int u = nextlogicnumber();
  if (u < 0) return;
  // The commands as they stand, without what an earlier run may have left.
  deletefile(staging);
  openfile(u, staging, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  // "Default" takes index 0, so a menu index is the same number as the form's Colour.
  std::vector<std::string> menu = {"Default"};
  for (int i = 1; i <= colors.NColorNames; ++i) menu.emplace_back(usedpart(colors.ColorNames(i)));
  for (int i = 1; i <= drawatc.NDrawAtom; ++i) {
    std::string s;
    conmakedrawatstring(i, s);
    unitwriterecord(u, s);
  }
  // Closed here because the editor gets the file by name; the same unit opens it again at the end.
  unitclose(u);

  int id = 0, line = 0;
  repeatcommandsprolog(id, staging, 200.f, 12, line, 0);
  Drawatomquest& q = drawatomquest;
  ++line;
  const char* atomlabel = "%Atom name";
  const float xatom = 5.f + 3.f + fetxlengthunder(std::string(" ") + atomlabel);
  fequestedwmake(id, 5.f, line, xatom, line, atomlabel, "L", 70.f, defsize.EdwYd, 0);
  // EdwLastMade is overwritten by the next field made, so each number is copied at once.
  q.AtomEdw = edw.EdwLastMade;
  const char* colourlabel = "Colo%r";
  float widest = 0.f;
  for (const std::string& m : menu) widest = std::max(widest, fetxlength(m));
  const float wcolour = widest + 10.f;
  const float xclabel = xatom + 70.f + 5.f;
  const float xcolour = xclabel + fetxlengthunder(colourlabel) + 5.f + defsize.UpDownXd;
  fequestedwmake(id, xclabel, line, xcolour, line, colourlabel, "L", wcolour, defsize.EdwYd, 0);
  q.ColourEdw = edw.EdwLastMade;
  // The arrow fits between label and field: it begins 3 units after the label and ends 2 before
  // the field, which together make the 5 in xcolour.
  fequestupdownmake(id, xcolour - 2.f - defsize.UpDownXd, line, defsize.UpDownXd, defsize.UpDownYd, "up");
  const int arrow = updownc.UpDownLastMade;
  fequestupdownopen(arrow, 1);
  ++line;
  const char* limitlabel = "Bond %limit";
  fequestedwmake(id, 5.f, line, 5.f + 3.f + fetxlengthunder(limitlabel), line, limitlabel, "L", wcolour,
                 defsize.EdwYd, 0);
  q.LimitEdw = edw.EdwLastMade;
  emptyform();
  int resume = 0, ich = 0;
  for (;;) {
    int outcome = -1;
    resume = 0;
    repeatcommandsevent(id, resume, ich, outcome, condrawatomreadcommand, condrawatomwritecommand, nocheck, fevoid);
    // Outcome 2 resets the form, while outcome 1 shows the values it holds.
    if (outcome == 2) {
      emptyform();
    } else if (outcome == 1) {
      openform();
    } else if (event.CheckType == kEventUpDown && event.CheckNumber == arrow) {
      const int n = static_cast<int>(menu.size()) - 1;
      // Beyond index 10 the menu is shifted by one line per entry: a last index of 14 gives 4
      // lines.
      const float y = edwyminquest(q.ColourEdw) + defsize.MenuLineYd * static_cast<float>(std::max(0, n - 10));
      const int shown = femenuitemof(menu, 0, edwstringquest(q.ColourEdw));
      const int chosen = femenuat(edwxminquest(q.ColourEdw) + 2.5f, y, menu, 0, n, shown, 0, 15);
      // Esc leaves the colour as it was.
      if (chosen >= 0) q.Colour = chosen;
      else if (shown >= 0) q.Colour = shown;
      fequeststringedwopen(q.ColourEdw, menu[static_cast<std::size_t>(q.Colour)]);
      focus(q.ColourEdw);
    } else if (event.CheckType == kCheckEnded) {
      repeatcommandsepilog(id, ich);
      break;
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    openfile(u, staging, "formatted", "old");
    if (units.ErrFlag == 0) {
      readstaging(u);
      unitclose(u);
    }
  } else {
    units.ErrFlag = 1;
  }
  deletefile(staging);
}

}  // namespace vorn
