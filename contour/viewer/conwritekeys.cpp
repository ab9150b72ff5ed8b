// The "contour" block as written: the drawatom commands of the map without a named plane, or
// the definition of the current named plane in its place among the others; the questions
// asked before a changed block is saved.
#include "contour/viewer/conwritekeys.h"

#include <string>
#include <vector>

#include "contour/drawing/condrawatomsedit.h"
#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "files/commands/keywordtables.h"
#include "files/commands/nacticommon.h"
#include "files/commands/writekeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

void put(const std::string& line) { unitwriterecord(CommandCopyUnit, line); }

// Keywords are taken from the concmd table with their padding removed, so the writer and the
// comparisons in writeblock use one spelling.
std::string keyword(int slot) { return std::string(usedpart(concmd.KeyName(slot))); }

std::string firstword(const std::string& text) {
  int k = 0;
  std::string w;
  kus(text, k, w);
  return std::string(usedpart(w));
}

// Values written with fmt and shortened to at most nwords words.
std::string shortened(std::string_view fmt, std::initializer_list<RecOut> values, int nwords) {
  // The record is padded to 80 characters or left at its own length if longer, so a long record is
  // never cut before its numbers are shortened.
  std::string s;
  recwrite(fmt, values, s);
  s = tofield(s, std::max<int>(80, static_cast<int>(s.size())));
  zdrcnicisla(s, nwords);
  return std::string(usedpart(s));
}

// A decimal point is required, so "0.2500" is shortened while "12" is left alone. Letters, a slash
// or an exponent also rule a word out, which keeps atom names, fractions such as "1/2" and "1.5e3"
// exactly as typed.
bool numberlike(const std::string& w) {
  return w.find('.') != std::string::npos && w.find_first_not_of("0123456789.+-") == std::string::npos;
}

// The keyword and the words of value, single blanks between them, numbers shortened.
std::string wordsline(const std::string& key, const std::string& value) {
  std::string line = key;
  int k = 0;
  for (;;) {
    std::string w;
    kus(value, k, w);
    // A blank word means that the value is used up; an empty value therefore gives the keyword
    // alone.
    if (idel(w) == 0) break;
    std::string t(usedpart(w));
    if (numberlike(t)) {
      realtofreeform(t);
      t = std::string(usedpart(t));
    }
    line += " " + t;
  }
  return line;
}

// Gives the plane's place counted from 1, or 0 when there is none. Case and trailing blanks are
// ignored, so "Ring" and "RING" are one plane.
int findplane(const std::string& name) {
  for (int i = 1; i <= conplane.NPlanes; ++i)
    if (eqigcase(usedpart(conplane.PlaneName(i)), usedpart(name))) return i;
  return 0;
}

// A new name appended to the plane list; 0, after an Error box, when the list is full.
int appendplane(const std::string& name) {
  if (conplane.NPlanes >= ConMaxPlanes) {
    fechybne(-1.f, -1.f, "the number of named planes is limited to 10", "the plane cannot be saved", 0, 2);
    return 0;
  }
  // The count is raised first and the new count is the index: with 2 planes stored the name goes
  // to slot 3, and 3 is returned. Names are held in 20 characters, so a longer one is cut here.
  conplane.PlaneName(++conplane.NPlanes) = tofield(usedpart(name), 20);
  return conplane.NPlanes;
}

void writedrawatoms(const std::string& indent) {
  for (int i = 1; i <= drawatc.NDrawAtom; ++i) {
    std::string s;
    conmakedrawatstring(i, s);
    put(indent + s);
  }
}

// Writes the plane numbered PlaneInUse, which must already be a valid index. The points come
// first, then step, scope and shift, then the curve if there is one, then the indented drawatom
// commands and the closing keyword that writeblock looks for when it replaces the definition
// later.
void writedefinition() {
  const Conplane& p = conplane;
  put(wordsline(keyword(ConKeyPlane), std::string(usedpart(p.PlaneName(mapy.PlaneInUse)))));
  for (int i = 1; i <= 3; ++i) {
    const int k = p.PlanePointKind(i);
    std::string s;
    // A point of kind 1 is stored by its atom, so the name is written in place of coordinates.
    if (k == 1) {
      s = shortened("(i3)", {k}, 1) + " " + firstword(p.PlaneAtom(i));
    } else if (k == 3 && i >= 2) {
      s = shortened("(i3,3f12.6)", {k, p.PlaneDiff(1, i - 1), p.PlaneDiff(2, i - 1), p.PlaneDiff(3, i - 1)}, 4);
    } else {
      s = shortened("(i3,3f12.6)", {k, p.PlanePoint(1, i), p.PlanePoint(2, i), p.PlanePoint(3, i)}, 4);
    }
    put("  " + keyword(ConKeyPntPlane) + " " + s);
  }
  put("  " + keyword(ConKeyDltPlane) + " " + shortened("(f10.4)", {p.PlaneStep}, 1));
  put("  " + keyword(ConKeyScpPlane) + " " +
      shortened("(3f10.4)", {p.PlaneScope(1), p.PlaneScope(2), p.PlaneScope(3)}, 3));
  put("  " + keyword(ConKeyShfPlane) + " " +
      shortened("(3f10.4)", {p.PlaneShift(1), p.PlaneShift(2), p.PlaneShift(3)}, 3));
  const Concurv& c = concurv;
  // Without curve points neither the curve keyword nor a point line is written.
  if (c.NCurvePoints > 0) {
    put(wordsline(keyword(ConKeyXtpCurve), shortened("(i3)", {c.CurveKind}, 1)));
    for (int i = 1; i <= c.NCurvePoints && i <= ConMaxCurvePoints; ++i) {
      std::string value;
      // A point's own text, when present, wins over its numbers. Otherwise curve kind 1 is written
      // with two picture coordinates and other kinds with three coordinates.
      if (idel(c.CurveText(i)) > 0)
        value = std::string(usedpart(c.CurveText(i)));
      else if (c.CurveKind == 1)
        value = shortened("(3f10.4)", {c.CurveXPic(1, i), c.CurveXPic(2, i)}, 3);
      else
        value = shortened("(3f12.6)", {c.CurveX(1, i), c.CurveX(2, i), c.CurveX(3, i)}, 3);
      put(wordsline(keyword(ConKeyPntCurve), value));
    }
  }
  writedrawatoms("  ");
  put(keyword(ConKeyEndPlane));
}

bool isendline(const std::string& line) {
  const std::size_t f = line.find_first_not_of(' ');
  // A line of blanks gives npos, and testing it first keeps substr from throwing. The rest of the
  // line must be "end" alone, so the keyword closing a plane does not match.
  return f != std::string::npos && eqigcase(usedpart(line.substr(f)), "end");
}

// The old lines up to and including "end"; "end" written when the file ends first.
void copytoend(int unit) {
  std::string rec;
  while (unitreadrecord(unit, rec) == UnitOk) {
    // The line is copied before it is tested, so "end" itself reaches the copy.
    put(std::string(usedpart(rec)));
    if (isendline(rec)) return;
  }
  put("end");
}

// One writing of the block into the copy; k of the last command read (0 at the end).
void writeblock() {
  Nactic& n = nactic;
  const bool named = zaklc.GenSect != 0;
  const int bu = units.CommandUnit;
  for (int i = 1; i <= n.NKeys && i <= MaxKeySlots; ++i) n.KeyCount(i) = -1;
  writekeys("contour");
  if (units.ErrFlag != 0) return;
  // Disabled lines are to be returned too, so that they can be written back with their "!" instead
  // of being lost.
  n.SkipDisabled = false;
  int k = 0;
  for (;;) {
    // The position is kept before each command, since the unnamed case has to go back and copy the
    // plane line as text.
    const long long before = unittell(bu);
    int ich = 0;
    n.LineDisabled = false;
    nacticommon(bu, ich);
    if (units.ErrFlag != 0) {
      // An old block without "end": it ends with the file.
      units.ErrFlag = 0;
      ich = 0;
    }
    k = ich;
    if (k == 0) break;
    const std::string command(usedpart(n.KeyCommand));
    if (k == ConKeyPlane) {
      if (!named) {
        // Back to the "plane" line, which is copied with the rest.
        unitseek(bu, before);
        std::string rec;
        while (unitreadrecord(bu, rec) == UnitOk)
          if (eqigcase(firstword(rec), keyword(ConKeyPlane))) {
            // One line back, so that copytoend reads the plane line again as its first. k still
            // holds the plane keyword, which is what sends control there.
            unitbackspace(bu);
            break;
          }
        break;
      }
      int p = 0;
      std::string w;
      kus(command, p, w);
      // The second call takes the word after the keyword, which is the plane's name.
      kus(command, p, w);
      if (eqigcase(usedpart(w), usedpart(conplane.PlaneName(mapy.PlaneInUse)))) {
        std::string rec;
        // Tells how the skipping stopped. If "end" came before the plane was closed, that line has
        // been consumed, so k is set to 0 and a new "end" is written. If the file ran out,
        // copytoend finds nothing and adds "end" itself.
        bool ended = false;
        while (unitreadrecord(bu, rec) == UnitOk) {
          const std::string f = firstword(rec);
          if (eqigcase(f, keyword(ConKeyEndPlane))) break;
          if (eqigcase(f, "end")) {
            ended = true;
            break;
          }
        }
        if (ended) k = 0;
        break;
      }
    }
    // Another plane's lines pass through here unchanged, because a plane keyword with a different
    // name is treated like an ordinary command.
    if (named) put((n.LineDisabled ? "!" : "") + command);
  }
  if (named)
    writedefinition();
  else
    writedrawatoms("");
  if (k != 0)
    copytoend(bu);
  else
    put("end");
}

}  // namespace

void conwritekeys() {
  zaklc.SaveState = 0;
  // A general section without a plane needs a name before anything is written, as writedefinition
  // indexes the list by PlaneInUse. A blank answer or a full list leaves the file untouched.
  if (zaklc.GenSect != 0 && mapy.PlaneInUse <= 0) {
    std::string name;
    conwritekeyssaveas(0, name);
    // With -1 conwritekeyssave accepts the block without asking a second time.
    zaklc.SaveState = -1;
    if (idel(name) == 0) return;
    int found = findplane(name);
    if (found == 0) found = appendplane(name);
    if (found == 0) return;
    mapy.PlaneInUse = found;
  }
  // Normally one pass. If the question names a new plane, SaveState becomes 1 and the block is
  // written again with that plane; before the second question the state is turned to -1, so
  // conwritekeyssave returns 1 at once and the loop ends.
  for (;;) {
    writeblock();
    if (units.ErrFlag != 0) return;
    if (zaklc.SaveState == 1) zaklc.SaveState = -1;
    dopiskeys(1);
    if (zaklc.SaveState != 1) break;
  }
  mapy.KeysWritten = 1;
}

// Returns 1 to keep the written block and 2 to drop it. 2 is also returned after a new plane was
// added, since the copy was written before that plane existed and conwritekeys has to repeat it.
int conwritekeyssave(int) {
  std::string name;
  if (zaklc.GenSect == 0) {
    conwritekeyssaveas(2, name);
    return idel(name) == 0 ? 2 : 1;
  }
  if (zaklc.SaveState == -1) return 1;
  name = std::string(80, ' ');
  conwritekeyssaveaswithrepeat(name);
  if (idel(name) == 0 || zaklc.SaveState == 1) return 2;
  return 1;
}

// An existing name makes that plane current with SaveState 0. A new one is appended and sets
// SaveState to 1, the request for another writing.
void conwritekeyssaveaswithrepeat(std::string& name) {
  conwritekeyssaveas(1, name);
  name = tofield(name, 80);
  if (zaklc.GenSect == 0) return;
  zaklc.SaveState = 0;
  if (idel(name) == 0) return;
  const int found = findplane(name);
  if (found > 0) {
    mapy.PlaneInUse = found;
    return;
  }
  const int added = appendplane(name);
  if (added == 0) {
    // A full list is reported to the caller like a discard, by a blank name.
    name = std::string(80, ' ');
    return;
  }
  mapy.PlaneInUse = added;
  zaklc.SaveState = 1;
}

void conwritekeyssaveas(int kind, std::string& name) {
  const Conplane& p = conplane;
  // The stored names and the offered default in the slot after them.
  std::vector<std::string> names;
  for (int i = 1; i <= p.NPlanes; ++i) names.emplace_back(usedpart(p.PlaneName(i)));
  // With 2 stored planes the offered name is "Plane#3". This last entry is not a stored plane and
  // may be overwritten by what the user types.
  names.push_back("Plane#" + std::to_string(p.NPlanes + 1));
  const std::string current = kind != 0 && mapy.PlaneInUse >= 1 && mapy.PlaneInUse <= p.NPlanes
                                  ? names[static_cast<std::size_t>(mapy.PlaneInUse - 1)]
                                  : names.back();
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 160.f, 0, kind == 0 ? 3 : 4, "", 0, colors.ColorLightGray, -1, 0);
  const char* head = kind == 0   ? "The plane has been modified. Do you want to:"
                     : kind == 1 ? "A new plane has been drawn. Do you want to:"
                                 : "Set of atoms to be drawn has been modified.";
  fequestlabelmake(id, 5.f, 1, head, "L");
  int line = 2;
  if (kind == 2) fequestlabelmake(id, 5.f, line++, "Do you want to:", "L");
  std::vector<std::string> labels = {"%discard changes"};
  if (kind != 0) labels.emplace_back("%save it");
  // The order matters below: box[1] is "save it" for kinds 1 and 2 but "save it as" for kind 0,
  // and the last box is "save it as" for kinds 0 and 1.
  if (kind != 2) labels.emplace_back("save it %as");
  const float xbox = fetxlengthunder("%discard changes") + 10.f;
  std::vector<int> box;
  for (std::size_t j = 0; j < labels.size(); ++j) {
    fequestcrwmake(id, 5.f, line, xbox, line, labels[j], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    box.push_back(cross.CrwLastMade);
    // The second button starts switched on, so the default answer saves. For kind 0 that is "save
    // it as", and its name field opens at once.
    fequestcrwopen(box.back(), j == 1);
    // The line stays on the last button, so the name field and its arrow are placed beside it.
    if (j + 1 < labels.size()) ++line;
  }
  int field = 0, arrow = 0;
  if (kind != 2) {
    const float xlabel = xbox + defsize.CrwXd + 3.f;
    const float xfield = xlabel + fetxlengthunder("%=>") + 3.f;
    const float w = fetxlength(std::string(20, 'X'));
    fequestedwmake(id, xlabel, line, xfield, line, "%=>", "L", w, defsize.EdwYd, 0);
    field = edw.EdwLastMade;
    fequestupdownmake(id, xfield + w + 2.f, line, defsize.UpDownXd, defsize.UpDownYd, "down");
    arrow = updownc.UpDownLastMade;
  }
  bool shown = false;
  // Opens the name field when the last button is on and closes it when it goes off. The flag shown
  // keeps a repeated call from replacing typed text with the default.
  auto refresh = [&]() {
    if (field == 0) return;
    if (crwlogicquest(box.back())) {
      if (shown) return;
      fequeststringedwopen(field, current);
      if (names.size() > 1) fequestupdownopen(arrow, 1);
      event.EventType = kEventEditWindow;
      event.EventNumber = field;
      event.EventNumberAbs = edw.EdwFr + field - 1;
      shown = true;
    } else if (shown) {
      fequestedwclose(field);
      fequestupdownopen(arrow, 4);
      shown = false;
    }
  };
  refresh();
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox) {
      const bool was = shown;
      refresh();
      // The event set by refresh must survive to the next wait so that the new field receives it;
      // clearing below is for the other cases.
      if (!was && shown) continue;
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else if (event.CheckType == kEventUpDown && arrow != 0 && event.CheckNumber == arrow) {
      const std::string typed(usedpart(edwstringquest(field)));
      bool stored = false;
      for (int i = 1; i <= p.NPlanes; ++i) stored = stored || eqigcase(typed, names[static_cast<std::size_t>(i - 1)]);
      // A typed name that is not stored takes the last menu slot, so opening the list does not
      // lose it.
      if (!stored && !typed.empty()) names.back() = typed;
      const float w = edwxmaxquest(field) - edwxminquest(field);
      const int chosen = femenufixlength(edwxminquest(field), edwyminquest(field), w, names, 1,
                                         static_cast<int>(names.size()), 0, 0, 20);
      if (chosen >= 1) fequeststringedwopen(field, names[static_cast<std::size_t>(chosen - 1)]);
    } else {
      nebylosetren();
    }
  }
  // The answer follows the button that is on.
  name = std::string(80, ' ');
  if (kind != 2 && crwlogicquest(box.back()))
    name = tofield(usedpart(edwstringquest(field)), 80);
  else if (kind != 0 && crwlogicquest(box[1]))
    name = kind == 2 ? tofield("##normal##", 80) : tofield(current, 80);
  fequestremove(id);
}

}  // namespace vorn
