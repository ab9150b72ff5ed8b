/*
 * Runs two dialogs that define local coordinate systems, one for a molecular position with up to
 * two systems and one for the point group of a molecule. Both build each system from the same pair
 * of axis rows, each with an axis letter, an arrow for choosing it and a text defining the
 * direction. A display lambda opens or closes the rows to match the check boxes, and rowevent
 * serves the events that belong to them. Axis letters and definitions are written to the model
 * when a dialog ends, not while it is being edited.
 */
#include "editm40/parameters/em40defmollocsyst.h"

#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr float Width = 200.f;

// The two axis rows of one system: letter window, its arrow and the definition window.
struct Rows {
  int letter[2] = {}, arrow[2] = {}, definition[2] = {};
  int imol = 0;  // whose atoms the definitions may name
};

// Each number is read right after its control is made, because the next one of the same sort
// replaces the last-made value. The two axes take line and line + 1.
Rows makerows(int id, int line, int imol) {
  Rows r;
  r.imol = imol;
  const float xl = 75.f, xd = xl + 12.f + defsize.UpDownXd + 3.f;
  for (int a = 0; a < 2; ++a) {
    fequestedwmake(id, xl, line + a, xl, line + a, "", "L", 12.f, defsize.EdwYd, 0);
    r.letter[a] = edw.EdwLastMade;
    fequestupdownmake(id, xl + 12.f + 1.f, line + a, defsize.UpDownXd, defsize.EdwYd, "down");
    r.arrow[a] = updownc.UpDownLastMade;
    fequestedwmake(id, xd, line + a, xd, line + a, "", "L", Width - 5.f - xd, defsize.EdwYd, 1);
    r.definition[a] = edw.EdwLastMade;
  }
  return r;
}

// A definition as shown: without its leading blank, three numbers in short free format.
std::string shown(const std::string& text) {
  std::string s(usedpart(text));
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  std::istringstream in(s);
  double x, y, z;
  std::string rest;
  // Only text consisting of exactly three numbers is reformatted. Atom names fail the first test,
  // and a fourth item is caught by rest, so both are shown as typed.
  if (in >> x >> y >> z && !(in >> rest)) {
    s = tofield(s, 80);
    zdrcnicisla(s, 3);
    s = std::string(usedpart(s));
  }
  return s;
}

// Opened with the stored texts when closed; open rows keep what was typed into them.
void showrows(const Rows& r, const std::string& letters, const std::string* definitions) {
  // The first letter window stands for the whole set, since the rows are opened and closed
  // together. Without this test each redraw would replace unsaved typing with the stored text.
  if (edwstatequest(r.letter[0]) == 1) return;
  for (int a = 0; a < 2; ++a) {
    fequeststringedwopen(r.letter[a], letters.substr(static_cast<std::size_t>(a), 1));
    fequestupdownopen(r.arrow[a], 1);
    fequeststringedwopen(r.definition[a], shown(definitions[a]));
  }
}

void closerows(const Rows& r) {
  for (int a = 0; a < 2; ++a) {
    fequestedwclose(r.letter[a]);
    // State 4 is the arrow's counterpart of a closed window.
    fequestupdownopen(r.arrow[a], 4);
    fequestedwclose(r.definition[a]);
  }
}

// Prepares the event record so that the given window is the next one addressed. The absolute
// number is the dialog's own number shifted by its first window.
void focus(int window) {
  event.EventType = kEventEditWindow;
  event.EventNumber = window;
  event.EventNumberAbs = edw.EdwFr + window - 1;
}

// The arrows and the definition windows of the rows; true when the check point was theirs.
bool rowevent(Rows& r, std::string& letters) {
  for (int a = 0; a < 2; ++a) {
    if (event.CheckType == kEventUpDown && event.CheckNumber == r.arrow[a]) {
      fequestupdownoff(r.arrow[a]);
      const int k = femenu(edwxminquest(r.letter[a]), edwyminquest(r.letter[a]), {"x", "y", "z"}, 1, 3, 1, 0, 1);
      // The letter changes only after a choice, and then in both the window and the string, so
      // that reopened rows show it again.
      if (k >= 1) {
        const std::string l(1, "xyz"[k - 1]);
        fequeststringedwopen(r.letter[a], l);
        letters[static_cast<std::size_t>(a)] = l[0];
      }
      focus(r.letter[a]);
      return true;
    }
    if (event.CheckType == kEventEditWindow && event.CheckNumber == r.definition[a]) {
      std::string text = edwstringquest(r.definition[a]);
      // An empty definition is accepted without evaluation.
      if (idel(text) == 0) return true;
      float x[3];
      std::string message;
      int ierr = 0;
      // The coordinates are thrown away; the call serves to test whether the text can be evaluated
      // with the atoms of r.imol. After an error the user is sent back to the same window.
      crlgetxfromatstring(text, r.imol, x, message, ierr);
      if (ierr == 1) {
        fechybne(-1.f, -1.f, "in the definition of local coordinate system", usedpart(message), 0, 2);
        focus(r.definition[a]);
      }
      return true;
    }
  }
  return false;
}

// Letters and definitions of the rows as stored on Ok.
void storerows(const Rows& r, std::string& letters, std::string* definitions) {
  for (int a = 0; a < 2; ++a) {
    const std::string l = edwstringquest(r.letter[a]);
    // A blank window keeps the previous letter.
    if (!l.empty() && l[0] != ' ') letters[static_cast<std::size_t>(a)] = l[0];
    std::string d(usedpart(edwstringquest(r.definition[a])));
    // The first column is reserved for a sign: "1 0 0" is stored with a leading blank and "-1 0 0"
    // as it is. shown removes that blank again for display.
    if (d.empty() || d[0] != '-') d = " " + d;
    definitions[a] = tofield(d, 27);
  }
}

// Padding to two characters guarantees that both letter positions exist when they are read or
// replaced by index.
std::string twoletters(const std::string& s) { return tofield(s, 2); }

}  // namespace

void em40defmollocsyst(int p, int& ich) {
  Molecp& mp = molecp;
  // Twenty positions belong to each molecule, so position 25 is one of molecule 2.
  const int m = (p - 1) / 20 + 1;
  const int count0 = mp.NPosLoc(p);
  const std::string letters0[2] = {mp.PosLocAxes(1, p), mp.PosLocAxes(2, p)};
  std::string defs0[2][2];
  for (int s = 1; s <= 2; ++s)
    for (int a = 1; a <= 2; ++a) defs0[s - 1][a - 1] = mp.PosLocDef(a, s, p);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, 6, "Define local coordinate system", 0, colors.ColorLightGray, 0, 0);
  const char* labels[2] = {"%Model  molecule", "%Actual molecule"};
  int box[2];
  Rows rows[2];
  for (int s = 0; s < 2; ++s) {
    const int line = 1 + 3 * s;
    fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, labels[s], "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    box[s] = cross.CrwLastMade;
    // Definitions of the first system are evaluated with molecule m, those of the second with 0.
    rows[s] = makerows(id, line, s == 0 ? m : 0);
  }
  std::string letters[2] = {twoletters(letters0[0]), twoletters(letters0[1])};
  int count = count0;
  auto display = [&]() {
    fequestcrwopen(box[0], count >= 1);
    // The second system exists only on top of the first, so its box disappears when the first is
    // switched off.
    if (count < 1) {
      fequestcrwclose(box[1]);
      closerows(rows[0]);
    } else {
      // The second box is opened only from state 4 or 0; once visible, it keeps the state the user
      // gave it.
      if (crwstatequest(box[1]) == 4 || crwstatequest(box[1]) == 0) fequestcrwopen(box[1], count >= 2);
      // Rows that were closed and are opened again get the stored definitions, while letters come
      // from the working copy.
      std::string d[2] = {mp.PosLocDef(1, 1, p), mp.PosLocDef(2, 1, p)};
      showrows(rows[0], letters[0], d);
    }
    if (count < 2) {
      closerows(rows[1]);
    } else {
      std::string d[2] = {mp.PosLocDef(1, 2, p), mp.PosLocDef(2, 2, p)};
      showrows(rows[1], letters[1], d);
    }
  };
  display();
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == box[0]) {
      // Ticking leaves a count that is already 1 or 2 alone, and unticking drops both systems at
      // once.
      count = crwlogicquest(box[0]) ? std::max(count, 1) : 0;
      display();
      eventdone();
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == box[1]) {
      count = crwlogicquest(box[1]) ? 2 : 1;
      display();
      eventdone();
    } else if (!rowevent(rows[0], letters[0]) && !rowevent(rows[1], letters[1])) {
      nebylosetren();
    }
  }
  if (ich == 0) {
    mp.NPosLoc(p) = count;
    // Only systems in use are stored. The texts of one switched off remain in the model and appear
    // again if it is switched back on.
    for (int s = 1; s <= count && s <= 2; ++s) {
      std::string d[2];
      storerows(rows[s - 1], letters[s - 1], d);
      mp.PosLocAxes(s, p) = letters[s - 1];
      mp.PosLocDef(1, s, p) = d[0];
      mp.PosLocDef(2, s, p) = d[1];
    }
  } else {
    mp.NPosLoc(p) = count0;
    for (int s = 1; s <= 2; ++s) {
      mp.PosLocAxes(s, p) = letters0[s - 1];
      for (int a = 1; a <= 2; ++a) mp.PosLocDef(a, s, p) = defs0[s - 1][a - 1];
    }
  }
  fequestremove(id);
}

// Unlike the position dialog, this one has a single system, and its on or off state lives in the
// model instead of a local count.
void em40defpgsyst(int m, int& ich) {
  Molecp& mp = molecp;
  const std::string letters0 = mp.MolLocAxes(m);
  const std::string defs0[2] = {mp.MolLocDef(1, m), mp.MolLocDef(2, m)};
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, 2, "Define PG coordinate system", 0, colors.ColorLightGray, 0, 0);
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, 1, 5.f, 1, "%Use local system", "L", defsize.CheckXd,
                 defsize.CheckYd, 1, 0);
  const int box = cross.CrwLastMade;
  // The rows begin on the line of the check box and use its molecule for the definitions.
  Rows rows = makerows(id, 1, m);
  std::string letters = twoletters(letters0);
  auto display = [&]() {
    fequestcrwopen(box, mp.MolLocFlag(m) == 1);
    if (mp.MolLocFlag(m) == 1)
      showrows(rows, letters, defs0);
    else
      closerows(rows);
  };
  display();
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == box) {
      // Written before display, which reads the flag to decide whether the rows are open.
      mp.MolLocFlag(m) = crwlogicquest(box) ? 1 : 0;
      display();
      eventdone();
    } else if (!rowevent(rows, letters)) {
      nebylosetren();
    }
  }
  // With the system switched off, Ok stores no letters or definitions, so the previous ones
  // remain.
  if (ich == 0 && mp.MolLocFlag(m) == 1) {
    std::string d[2];
    storerows(rows, letters, d);
    mp.MolLocAxes(m) = letters;
    mp.MolLocDef(1, m) = d[0];
    mp.MolLocDef(2, m) = d[1];
  } else if (ich != 0) {
    // The switch keeps the state the box was last given.
    mp.MolLocAxes(m) = letters0;
    mp.MolLocDef(1, m) = defs0[0];
    mp.MolLocDef(2, m) = defs0[1];
  }
  fequestremove(id);
}

}  // namespace vorn
