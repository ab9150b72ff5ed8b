/*
 * Leads the user through adding hydrogens to a selected group of atoms. A first dialog fixes the
 * hydrogen type, then a dialog per parent atom collects geometry, neighbours, anchor and names in
 * command 1 of the keep block, from which the hydrogens are applied and, if wanted, a keep command
 * is written. Counts and distance carry over from one parent to the next. The .m40 and .m50 files
 * are copied before the first parent; a cancel at any parent copies them back and reads them in,
 * which discards the hydrogens of earlier parents too.
 */
#include "editm40/hydrogens/em40newath.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/selneighboratoms.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/editm40.h"
#include "editm40/atoms/em40updateatom.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/files/wholefiles.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

// Both slots are tested for null before they are called, so the dialog runs without them.
NewhHooks newhhooks;

namespace {

Keepc& kc = keepc;
Keepquest& kq = keepquest;

// Name slots of command 1: 1 the parent, 2 to 6 the neighbours, 7 the anchor, 8 to 12 the
// hydrogens.
std::string& name(int slot) { return kc.KeepAtName(slot, 1); }
const std::string blank80(80, ' ');

// Upper-case first letter, lower-case rest.
std::string capital(std::string s) {
  mala(s);
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

void dropevent() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

// Leaves an edit-window event behind, which the next wait takes up as a move to field w. Item
// numbers count from 1 within the dialog: with EdwFr = 11, w = 3 is absolute number 13.
void focus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

// The type dialog; false on Esc.
bool typedialog() {
  const int kp = metrics.KPhase;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 2, "Adding of \"hydrogen\" atoms", 0, colors.ColorLightGray, 0, 0);
  const std::string label = "\"Hydrogen\" atomic %type";
  const float xe = 5.f + fetxlengthunder(label) + 5.f;
  fequestedwmake(id, 5.f, 1, xe, 1, label, "L", 20.f, defsize.EdwYd, 1);
  const int field = edw.EdwLastMade;
  fequestupdownmake(id, xe + 20.f, 1, defsize.UpDownXd, defsize.UpDownYd, "down");
  const int arrow = updownc.UpDownLastMade;
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, 2, 5.f, 2, "%generate the \"keep\" commands for RODIVA", "L",
                 defsize.CheckXd, defsize.CheckYd, 0, 0);
  const int box = cross.CrwLastMade;
  auto typename_ = [&](int t) { return std::string(usedpart(atomy.AtTypeName(t, kp))); };
  fequeststringedwopen(field, zakl.HydrogenType > 0 ? typename_(zakl.HydrogenType) : "");
  fequestupdownopen(arrow, 1);
  fequestcrwopen(box, newhrun.KeepSwitch);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    // The first call gets 0; from here on the wait is a resumed one.
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventUpDown && event.CheckNumber == arrow) {
      dropevent();
      std::vector<std::string> names;
      // The list is filled in type order from 1, so the menu's answer is the type number itself.
      for (int t = 1; t <= atomy.NAtFormula; ++t) names.push_back(typename_(t));
      const int n = static_cast<int>(names.size());
      const int k = n > 0 ? femenu(edwxminquest(field), edwyminquest(field), names, 1, n, 0, 0, 7) : 0;
      fequestupdownoff(arrow);
      if (k >= 1 && k <= n) {
        zakl.HydrogenType = k;
        fequeststringedwopen(field, names[static_cast<size_t>(k - 1)]);
      }
      focus(field);
      continue;
    }
    if (event.CheckType == kEventEditWindow && event.CheckNumber == field) {
      std::string text = trimmed(edwstringquest(field));
      // The typed name is put in lower case before the search; its place in the list is again the
      // type number.
      mala(text);
      std::vector<std::string> names;
      for (int t = 1; t <= atomy.NAtFormula; ++t) names.push_back(atomy.AtTypeName(t, kp));
      const int k = ktat(names.data(), static_cast<int>(names.size()), text);
      if (k >= 1) {
        zakl.HydrogenType = k;
      } else {
        fechybne(-1.f, -1.f, "The atom type \"" + capital(text) + "\" not defined, try again.", "", 0, 2);
        // The type chosen before stays in force while the user corrects the text.
        focus(field);
      }
      continue;
    }
    nebylosetren();
  }
  // The check box is read only when the dialog ends without Esc, whereas a type is stored as soon
  // as it is chosen.
  if (ich == 0) newhrun.KeepSwitch = crwlogicquest(box);
  fequestremove(id);
  return ich == 0;
}

// Items of the per-atom dialog.
struct Form {
  int id = 0;
  // Check boxes of the geometries 11, 12 and 13, in this order.
  int radio[3] = {0, 0, 0};
  int factor = 0;
  int anchorbox = 0;
  int locate = 0;
  int avoid = 0, quit = 0, apply = 0;
  int typeold = 0;  // the geometry, KeepNH and KeepNNeigh at the last refresh
  int nhold = 0, nnold = 0;
  bool last = false;
};
Form form;

// The counts of a change of geometry from `from` (0 when the dialog is first shown).
void geometry(int from) {
  // NNeigh counts real neighbours only; KeepNNeigh below adds the anchor. KeepType must already
  // hold the new geometry when this is called.
  int& n = newhcall.NNeigh;
  int& h = kc.KeepNH(1);
  switch (kc.KeepType(1)) {
    case 11:
      kc.KeepNMax = 4;
      // From trigonal to tetrahedral one place is gained and goes to a neighbour: 2 + 1 becomes 3
      // + 1.
      if (from == 12) n += 1;
      if (from == 13) n = std::min(n, 3);
      break;
    case 12:
      kc.KeepNMax = 3;
      // One place is lost. 3 neighbours and 1 hydrogen become 2 and 1, but 1 and 3 become 1 and 2,
      // since at least one neighbour has to stay.
      if (from == 11) {
        if (n == 1)
          h -= 1;
        else
          n -= 1;
      }
      if (from == 13) n = std::min(n, 2);
      break;
    default:
      kc.KeepNMax = 6;
      // The apical case has one hydrogen opposite its neighbours, so there is no torsion and no
      // anchor.
      h = 1;
      kc.KeepAnchor = 0;
      break;
  }
  // Counting the anchor as a neighbour lifts the sum above KeepNMax; refresh() and the placement
  // of the hydrogens recognise an anchored group by that.
  kc.KeepNNeigh(1) = n + (kc.KeepAnchor == 1 ? 1 : 0);
}

// Brings the fields in line with the command: it closes what the counts do not allow, opens the
// rest with the stored values, and keeps the counts for the next comparison. KeepNH, KeepNNeigh
// and KeepNMax must be set before the call.
void refresh() {
  const int places = kc.KeepNMax;
  // Hydrogens in all places but one, 3 of 4 or 2 of 3, leave the group free to turn about its
  // single bond.
  const bool rotatable = kc.KeepNH(1) == places - 1;
  if (!rotatable) {
    fequestcrwclose(form.anchorbox);
    fequestbuttonclose(form.locate);
    kc.KeepAnchor = 0;
  } else if (newhcall.Molecule > 0) {
    fequestbuttonclose(form.locate);
  }
  if (kc.KeepAnchor == 0) {
    fequestedwclose(kq.KeepEdwAnchor);
    fequestedwclose(kq.KeepEdwTors);
    // An empty slot 7 tells testnames() to put the code for an unknown anchor there.
    name(7) = blank80;
  }
  fequestintedwopen(kq.KeepEudNeigh, newhcall.NNeigh, false);
  // The upper limit leaves at least one place for a hydrogen.
  fequesteudopen(kq.KeepEudNeigh, 1, places - 1, 1, 0.f, 0.f, 0.f);
  fequestrealedwopen(kq.KeepEdwDist, kc.KeepDist(1), false, false);
  fequestrealedwopen(form.factor, newhrun.AdpFactor, false, false);
  for (int i = 1; i <= 5; ++i) {
    if (i <= newhcall.NNeigh && !(kc.KeepAnchor == 1 && i >= 4))
      fequeststringedwopen(kq.KeepEdwNeighFirst + i - 1, usedpart(name(1 + i)));
    else
      fequestedwclose(kq.KeepEdwNeighFirst + i - 1);
    if (i <= kc.KeepNH(1) && !(rotatable && i >= 4))
      fequeststringedwopen(kq.KeepEdwHFirst + i - 1, usedpart(name(7 + i)));
    else
      fequestedwclose(kq.KeepEdwHFirst + i - 1);
  }
  if (rotatable) {
    // Derived again from the counts: tetrahedral 3 + 1 = 4 means no anchor, 3 + 2 = 5 means one. A
    // caller that switches the anchor must therefore change KeepNNeigh first.
    kc.KeepAnchor = places < kc.KeepNH(1) + kc.KeepNNeigh(1) ? 1 : 0;
    fequestcrwopen(form.anchorbox, kc.KeepAnchor == 1);
    // Offered for atoms outside molecules.
    if (newhcall.Molecule == 0) fequestbuttonopen(form.locate, 1);
  }
  if (kc.KeepAnchor == 1) {
    fequeststringedwopen(kq.KeepEdwAnchor, usedpart(name(7)));
    fequestrealedwopen(kq.KeepEdwTors, kc.KeepAngle(1), false, false);
  }
  fequestbuttonopen(kq.KeepButtSelect, 1);
  // The event loop compares against these counts to see whether a redraw is due, and locate() puts
  // them back after its call.
  form.typeold = kc.KeepType(1);
  form.nhold = kc.KeepNH(1);
  form.nnold = kc.KeepNNeigh(1);
}

// Creates the items of the dialog and opens the radio boxes and the bottom buttons; the other
// items are opened by refresh(), which has to follow.
void make(const std::string& parent, bool last) {
  form = Form{};
  form.last = last;
  const int id = nextquestid();
  form.id = id;
  fequestcreate(id, -1.f, -1.f, 270.f, 0, 8, "Adding \"hydrogen\" atoms for \"" + parent + "\"", 0,
                colors.ColorLightGray, -1, -1);
  const float xd = defsize.CheckXd, yd = defsize.CheckYd;
  const char* radios[3] = {"T%etraedric", "T%rigonal", "A%pical"};
  for (int t = 0; t < 3; ++t) {
    fequestcrwmake(id, 5.f + xd + 3.f, 1 + t, 5.f, 1 + t, radios[t], "L", xd, yd, 1, 1);
    form.radio[t] = cross.CrwLastMade;
  }
  constexpr float c1 = 140.f, c2 = 215.f, w = 50.f;
  // The number fields are read when a group is applied; leaving a name field is a check point.
  auto field = [&](float x, int line, const std::string& label, float width, int check = 1) {
    fequestedwmake(id, x - 3.f - fetxlengthunder(label), line, x, line, label, "L", width, defsize.EdwYd, check);
    return edw.EdwLastMade;
  };
  // Item numbers left from an earlier dialog must not be taken for fields of this one.
  kq = Keepquest{};
  kq.KeepEdwDist = field(c1, 1, "H di%st.", w, 0);
  form.factor = field(c2, 1, "%ADP ext. factor", w, 0);
  fequesteudmake(id, c1 - 3.f - fetxlengthunder("%Neighbor(s)"), 2, c1, 2, "%Neighbor(s)", "L", 12.f, defsize.EdwYd, 1);
  kq.KeepEudNeigh = edw.EdwLastMade;
  fequestlabelmake(id, c2 + w / 2.f, 2, "Hydrogen(s)", "C");
  for (int i = 1; i <= 5; ++i) {
    const int f = field(c1, 2 + i, std::to_string(i) + nty(i), w);
    // The five fields are made in a row, so field i is found as first + i - 1 everywhere else.
    if (i == 1) kq.KeepEdwNeighFirst = f;
    kq.KeepEdwNeighLast = f;
  }
  for (int i = 1; i <= 5; ++i) {
    const int f = field(c2, 2 + i, std::to_string(i) + nty(i), w);
    if (i == 1) kq.KeepEdwHFirst = f;
    kq.KeepEdwHLast = f;
  }
  const std::string box = "%Use anchoring  =>";
  fequestcrwmake(id, 5.f + xd + 3.f, 6, 5.f, 6, box, "L", xd, yd, 1, 0);
  form.anchorbox = cross.CrwLastMade;
  kq.KeepCrwAnchor = form.anchorbox;
  kq.KeepEdwAnchor = field(c1, 6, "Anch%or", w);
  kq.KeepEdwTors = field(c2, 6, "Tors.an%gle", w, 0);
  fequestbuttonmake(id, c1 - 50.f, 7, 100.f, defsize.ButYd, "Lo%cate position in map");
  form.locate = but.ButtonLastMade;
  fequestbuttonmake(id, c2, 7, w, defsize.ButYd, "Se%lect neighbors");
  kq.KeepButtSelect = but.ButtonLastMade;
  const std::string next = last ? "" : "->Go to next";
  const std::string labels[3] = {"Avoi%d" + next, "%Quit", "Appl%y" + next};
  float widths[3], total = 0.f;
  for (int k = 0; k < 3; ++k) total += widths[k] = fetxlengthunder(labels[k]) + 10.f;
  // Centres the three buttons with two gaps of 10: widths of 60, 40 and 70 start at (270 - 170 -
  // 20) / 2 = 40.
  float x = (270.f - total - 20.f) / 2.f;
  int* buttons[3] = {&form.avoid, &form.quit, &form.apply};
  for (int k = 0; k < 3; ++k) {
    fequestbuttonmake(id, x, 8, widths[k], defsize.ButYd, labels[k]);
    *buttons[k] = but.ButtonLastMade;
    fequestbuttonopen(*buttons[k], 1);
    x += widths[k] + 10.f;
  }
  // Type 11 marks the first box, 12 the second, 13 the third.
  const int units = kc.KeepType(1) - 10;
  for (int t = 0; t < 3; ++t) fequestcrwopen(form.radio[t], t + 1 == units);
}

// Index (1-based) of the name among the parent's block, 0 when absent.
bool inblock(const std::string& n) {
  // Both ends of the block belong to the search and case is ignored; a block whose end lies before
  // its first slot holds no name.
  for (int s = newhcall.BlockFirst; s <= newhcall.BlockEnd; ++s)
    if (eqigcase(usedpart(cm4.Atom(s)), n)) return true;
  return false;
}

// Test of the names before a placement; false after the error box (focus on the field).
bool testnames() {
  auto fail = [](int w, const std::string& text) {
    fechybne(-1.f, -1.f, text, "", 0, 2);
    focus(w);
    return false;
  };
  // The part before "#" of a neighbour or anchor: acceptable and present in the block.
  auto reference = [&](int w, const std::string& text) {
    // The symmetry part is dropped for the test but kept in the stored name; without a "#" the
    // whole text is tested.
    const std::string n = text.substr(0, text.find('#'));
    int ich = 0, code = 0;
    atcheck(n, ich, code);
    if (ich == 1) return fail(w, "the atom name \"" + text + "\" contains unacceptable symbol");
    if (!inblock(n)) return fail(w, "atom \"" + text + "\" not present");
    return true;
  };
  const int nn = newhcall.NNeigh, nh = kc.KeepNH(1);
  for (int i = 1; i <= nn; ++i) {
    const int w = kq.KeepEdwNeighFirst + i - 1;
    const std::string text = capital(trimmed(edwstringquest(w)));
    if (text.empty()) return fail(w, std::string(nn == 1 ? "the neighbor atom" : "some of neighbor atoms") + " has not been specified");
    if (!reference(w, text)) return false;
    // Names are stored one by one as they pass, so those before a refused field are already in the
    // command.
    name(1 + i) = tofield(text, 80);
  }
  for (int i = 1; i <= nh; ++i) {
    const int w = kq.KeepEdwHFirst + i - 1;
    const std::string text = capital(trimmed(edwstringquest(w)));
    if (text.empty()) return fail(w, std::string(nh == 1 ? "the hydrogen atom" : "some of hydrogen atoms") + " has not been specified");
    int ich = 0, code = 0;
    atcheck(text, ich, code);
    // Code 1 alone refuses a hydrogen name; unlike neighbours and anchor, the atom need not be in
    // the block.
    if (ich == 1) return fail(w, "the atom name \"" + text + "\" contains unacceptable symbol");
    name(7 + i) = tofield(text, 80);
  }
  if (kc.KeepAnchor == 1) {
    const int w = kq.KeepEdwAnchor;
    const std::string text = capital(trimmed(edwstringquest(w)));
    if (text.empty()) return fail(w, "the anchor atom has not been specified");
    if (!reference(w, text)) return false;
    name(7) = tofield(text, 80);
  }
  // The numbers are read after the names have passed, so a refused name leaves distance, torsion
  // and factor as they were.
  fequestrealfromedw(kq.KeepEdwDist, kc.KeepDist(1));
  if (kc.KeepAnchor == 1) {
    fequestrealfromedw(kq.KeepEdwTors, kc.KeepAngle(1));
  } else if (idel(name(7)) == 0) {
    // This code lets the placement look for an anchor by itself; when it finds an atom it writes
    // that name and an angle of 180 over these two values.
    name(7) = tofield("#unknown#", 80);
    kc.KeepAngle(1) = -999.f;
  }
  fequestrealfromedw(form.factor, newhrun.AdpFactor);
  return true;
}

// The selection button by the field with the focus.
void selection() {
  const int b = kq.KeepButtSelect;
  const int what = kq.KeepSelectWhat;
  const int isw = std::max(1, cm4.AtPart(newhcall.Parent));
  // The anchor is looked for round the first neighbour, because the torsion is measured about the
  // bond to it; without that name there is no centre for the search.
  if (what == 4) {
    if (idel(edwstringquest(kq.KeepEdwNeighFirst)) == 0) {
      fechybne(-1.f, -1.f, "first you have to define the neighbor atom", "", 0, 2);
      fequestbuttonoff(b);
      focus(kq.KeepEdwNeighFirst);
      return;
    }
    std::string picked[1];
    int n = 0, ich = 0;
    selneighboratoms("Select the anchor atom", 3.0f, trimmed(edwstringquest(kq.KeepEdwNeighFirst)), picked, 1, n,
                     isw, ich);
    fequestbuttonoff(b);
    if (ich == 0 && n > 0) {
      name(7) = tofield(usedpart(picked[0]), 80);
      refresh();
    }
    return;
  }
  if (what == 2 || what == 3) {
    const bool neighbours = what == 2;
    const int nmax = neighbours ? newhcall.NNeigh : kc.KeepNH(1);
    const std::string title = neighbours ? "Select the neighbor atoms"
                                         : std::string("Select the hydrogen atom") + (kc.KeepNH(1) > 1 ? "s" : "");
    std::string picked[6];
    int n = 0, ich = 0;
    // The request is held to five names, the number of fields there are for either kind.
    selneighboratoms(title, 3.0f, trimmed(name(1)), picked, std::clamp(nmax, 0, 5), n, isw, ich);
    fequestbuttonoff(b);
    if (ich == 0) {
      const int first = neighbours ? 2 : 8;
      // Fewer picks than fields blank the remaining names, so old entries do not survive beside
      // new ones.
      for (int i = 0; i < nmax; ++i) name(first + i) = tofield(i < n ? std::string(usedpart(picked[i])) : "", 80);
      refresh();
    }
    return;
  }
  // For any other value of KeepSelectWhat the button is merely released.
  fequestbuttonoff(b);
}

void update(QuestCheckArg) { refkeepupdatequest(); }

// The names typed into the fields, as the user leaves them.
void takefield(int w) {
  // Stores the text as typed, without a test; testnames() checks it when the group is applied. The
  // slot follows from the distance to the first field: the third neighbour field goes to slot 2 +
  // 2 = 4.
  if (w == kq.KeepEdwDist) {
    fequestrealfromedw(w, kc.KeepDist(1));
  } else if (w == form.factor) {
    fequestrealfromedw(w, newhrun.AdpFactor);
  } else if (w >= kq.KeepEdwNeighFirst && w <= kq.KeepEdwNeighLast) {
    name(2 + w - kq.KeepEdwNeighFirst) = tofield(edwstringquest(w), 80);
  } else if (w >= kq.KeepEdwHFirst && w <= kq.KeepEdwHLast) {
    name(8 + w - kq.KeepEdwHFirst) = tofield(edwstringquest(w), 80);
  } else if (w == kq.KeepEdwAnchor) {
    name(7) = tofield(edwstringquest(w), 80);
  }
}

enum class Outcome { Next, Cancel };

// "%Quit": true when the call is to be cancelled.
bool quitasked(int ordinal, int nsel) {
  const int applied = newhcall.Applied;
  std::string q;
  if (applied > 0) {
    // Hydrogens of earlier parents are lost as well on a cancel, so this question comes before the
    // others.
    q = "Do you really want to discard " + std::to_string(applied) + " new hydrogen atom" + (applied > 1 ? "s" : "") + "?";
  } else if (ordinal < nsel) {
    // The current atom is included: at the second of 5 atoms, 4 remain.
    const int left = nsel - ordinal + 1;
    q = "Do you really want quit the procedure for this and remaining " + std::to_string(left) + " atom" +
        (left > 1 ? "s" : "") + "?";
  } else {
    q = "Do you really want quit the procedure for this atom?";
  }
  return feyesno(-1.f, -1.f, q, 0);
}

// The map location; the dialog goes on whatever its result.
void locate() {
  if (newhhooks.locate == nullptr) {
    fechybne(-1.f, -1.f, "\"em40newhlocate\" is not built yet", "", 0, 2);
    fequestbuttonoff(form.locate);
    return;
  }
  // The names must be complete and stored in the command before the map is searched.
  if (!testnames()) {
    fequestbuttonoff(form.locate);
    return;
  }
  // Kept across the call, because the hook works on the same shared block.
  const int end = newhcall.BlockEnd;
  float angle = kc.KeepAngle(1);
  int ich = 1;
  newhhooks.locate(angle, ich);
  if (ich == 0 && edwstatequest(kq.KeepEdwTors) == 1) fequestrealedwopen(kq.KeepEdwTors, angle, false, false);
  newhcall.BlockEnd = end;
  // Rebuilds the parent and the counts from the last refresh, so that the dialog goes on with what
  // it shows, whatever the hook left in the command.
  name(1) = tofield(usedpart(cm4.Atom(newhcall.Parent)), 80);
  kc.KeepAt(1, 1) = newhcall.Parent;
  kc.KeepNH(1) = form.nhold;
  kc.KeepNNeigh(1) = form.nnold;
  kc.KeepType(1) = form.typeold;
  kc.KeepAngle(1) = angle;
  fequestbuttonoff(form.locate);
}

// Runs the dialog for one parent. Next covers both an applied and an avoided atom; Cancel makes
// the caller restore the files.
Outcome parentdialog(int slot, int ordinal, int nsel) {
  em40newhblock(slot);
  kc.KeepAngle(1) = 180.f;
  make(std::string(usedpart(cm4.Atom(slot))), ordinal == nsel);
  // All names go before the parent is entered, otherwise the neighbours of the previous parent
  // would show up here.
  for (int k = 1; k <= KeepSlots; ++k) name(k) = blank80;
  name(1) = tofield(usedpart(cm4.Atom(slot)), 80);
  kc.KeepAt(1, 1) = slot;
  // From 0 no count is shifted; the numbers left by the previous parent are kept within the
  // current geometry.
  geometry(0);
  refresh();
  int ich = 0, flag = 0;
  Outcome out = Outcome::Next;
  for (;;) {
    quest.QuestCheckRequest = 1;
    int id = form.id;
    fequesteventwithcheck(id, flag, ich, update, nullptr);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      out = Outcome::Cancel;  // Esc, without a question
      break;
    }
    const int c = event.CheckNumber;
    // An answered box or button leaves no event for the resumed wait.
    if (event.CheckType == kEventCheckBox || event.CheckType == kEventButton) dropevent();
    if (event.CheckType == kEventCheckBox) {
      int t = 0;
      for (int k = 0; k < 3; ++k)
        if (c == form.radio[k]) t = 11 + k;
      if (t > 0) {
        // The old geometry has to be read before it is overwritten, since geometry() shifts the
        // counts by the change.
        const int from = kc.KeepType(1);
        kc.KeepType(1) = t;
        geometry(from);
        // All three boxes are drawn again so that just the chosen one is marked.
        for (int k = 0; k < 3; ++k) fequestcrwopen(form.radio[k], 11 + k == t);
        refresh();
        continue;
      }
      if (c == form.anchorbox) {
        kc.KeepAnchor = crwlogicquest(c) ? 1 : 0;
        if (kc.KeepAnchor == 1) {
          // Set before refresh(), which derives KeepAnchor from the sum and would otherwise switch
          // the anchor off again.
          kc.KeepNNeigh(1) = newhcall.NNeigh + 1;
          name(7) = blank80;
        } else {
          kc.KeepNNeigh(1) = newhcall.NNeigh;
        }
        refresh();
        // The field is open only after refresh().
        if (kc.KeepAnchor == 1) focus(kq.KeepEdwAnchor);
        continue;
      }
    } else if (event.CheckType == kEventEditWindow) {
      if (c == kq.KeepEudNeigh) {
        int v = newhcall.NNeigh;
        fequestintfromedw(c, v);
        newhcall.NNeigh = v;
        if (kc.KeepType(1) == 11 || kc.KeepType(1) == 12) {
          // The hydrogens take the places the neighbours leave: tetrahedral with 2 neighbours gets
          // 2. An anchor stays counted only with a single neighbour, the one case with a free
          // torsion.
          kc.KeepNH(1) = kc.KeepNMax - v;
          kc.KeepNNeigh(1) = v + (v == 1 && kc.KeepAnchor == 1 ? 1 : 0);
        } else {
          kc.KeepNNeigh(1) = v;
        }
        // An unchanged number skips the redraw, and the focus stays where the user moved it.
        if (kc.KeepNH(1) != form.nhold || kc.KeepNNeigh(1) != form.nnold) {
          refresh();
          focus(c);
        }
        continue;
      }
      takefield(c);
      continue;
    } else if (event.CheckType == kEventButton) {
      if (c == kq.KeepButtSelect) {
        selection();
        continue;
      }
      // Leaves with Next and nothing applied, so the caller goes on to the following parent.
      if (c == form.avoid) break;
      if (c == form.quit) {
        fequestbuttonoff(c);
        if (quitasked(ordinal, nsel)) {
          out = Outcome::Cancel;
          break;
        }
        continue;
      }
      if (c == form.apply) {
        if (!testnames()) {
          fequestbuttonoff(c);
          continue;
        }
        em40newhapply(false);
        if (newhrun.KeepSwitch) {
          int err = 0;
          em40newhkeepwrite(err);
          if (err != 0) {
            fequestbuttonoff(c);
            continue;
          }
        }
        break;
      }
      if (c == form.locate) {
        locate();
        continue;
      }
    }
    // Reached by events that no branch above has taken.
    nebylosetren();
  }
  fequestremove(form.id);
  quest.QuestCheckRequest = 0;
  // Clears the item numbers, which mean nothing once the dialog is gone.
  kq = Keepquest{};
  return out;
}

// Copies the files back and reads them, so that the model in memory agrees with them again. It has
// to run before finish(), which deletes the copies.
void restore() {
  const std::string b = structurebase();
  copyfile(b + ".z40", b + ".m40");
  copyfile(b + ".z50", b + ".m50");
  // An error left from the cancelled work must not be taken for one of the read that follows; the
  // same holds before iom40.
  units.ErrFlag = 0;
  iom50(0, 0);
  units.ErrFlag = 0;
  iom40(0, 0);
}

void finish() {
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  if (newhhooks.cleanup != nullptr) newhhooks.cleanup();
  deletefile(structurebase() + ".z40");
  deletefile(structurebase() + ".z50");
}

}  // namespace

// Looks for a type named H, or also D when Radiation is 2; the first in list order wins. Failing
// that, it takes the type with the smallest first FFBasic value, the earlier one on a tie. 0 comes
// back when the phase has no types.
int em40hydrogentype() {
  const int kp = metrics.KPhase;
  const char* wanted = atomy.Radiation == 2 ? "d" : "h";
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    const std::string_view n = usedpart(atomy.AtTypeName(t, kp));
    if (eqigcase(n, "h") || eqigcase(n, wanted)) return t;
  }
  int best = 0;
  float least = 100000.f;
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    if (atomy.FFBasic(1, t, kp) < least) {
      least = atomy.FFBasic(1, t, kp);
      best = t;
    }
  return best;
}

// Returns ich 1 when either dialog is cancelled, and 0 otherwise, also when no group was selected.
void em40newath(int& ich) {
  ich = 0;
  zakl.HydrogenType = em40hydrogentype();
  if (!typedialog()) {
    ich = 1;
    return;
  }
  newhcall = NewhCall{};
  int first = 0, last = 0;
  defgroup(first, last, 0);
  if (first < 1) {
    finish();
    return;
  }
  // The parents by name: slots move as hydrogens are inserted.
  std::vector<std::string> parents;
  // Slots between the last atom and 500 hold no atoms and are passed over; above 500 come the
  // atoms of molecules.
  for (int s = first; s <= last; ++s)
    if (zakl.AtomSelected(s) && (s > 500 || s <= cm4.NAtAll)) parents.emplace_back(usedpart(cm4.Atom(s)));
  const std::string b = structurebase();
  // The copies must exist before the files are written below, as restore() depends on them.
  copyfile(b + ".m40", b + ".z40");
  copyfile(b + ".m50", b + ".z50");
  units.ErrFlag = 0;
  iom40(1, 0);
  if (newhrun.KeepSwitch) {
    // The user's setting is held back while the commands are opened and put in force again right
    // after.
    const bool warnings = units.IgnoreWarnings;
    units.IgnoreWarnings = true;
    opencommandsrefine();
    units.IgnoreWarnings = warnings;
  }
  // The first parent starts as a tetrahedral centre with 3 neighbours and 1 hydrogen, filling its
  // 4 places.
  newhcall.NNeigh = 3;
  kc.KeepNNeigh(1) = 3;
  kc.KeepNH(1) = 1;
  kc.KeepDist(1) = 1.f;
  kc.KeepAnchor = 0;
  kc.KeepType(1) = 11;
  const int nsel = static_cast<int>(parents.size());
  for (int k = 1; k <= nsel; ++k) {
    // The slot is looked up afresh each time; a name no longer found is skipped without a message.
    const int slot = ktatmol(parents[static_cast<size_t>(k - 1)]);
    if (slot < 1) continue;
    if (parentdialog(slot, k, nsel) == Outcome::Cancel) {
      restore();
      ich = 1;
      break;
    }
  }
  // After a cancel the commands are not rewritten, so the keep commands are dropped together with
  // the hydrogens.
  if (ich == 0 && newhrun.KeepSwitch) rewritecommandsrefine(1);
  finish();
}

}  // namespace vorn
