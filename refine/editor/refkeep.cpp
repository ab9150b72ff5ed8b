/*
 * Runs the form for keep commands on command 1 of keepc, which serves as the edit buffer. The
 * boxes and fields are made once, several at the same place, and layout opens those that suit the
 * current type and closes the rest. refkeep loops over the dialog events: it notes the old type
 * and counts, repeatcommandsevent delivers an event, and own changes the buffer. A type change
 * goes through showform, where refkeepcounts adapts the atom counts before layout shows them.
 */
#include "refine/editor/refkeep.h"

#include <algorithm>

#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/atoms/selneighboratoms.h"
#include "files/commands/makekeywordfile.h"
#include "files/commands/repeatcommands.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/editor/reflistdialog.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/draw/fevoid.h"
#include "toolkit/quest.h"

namespace vorn {

Keepdialog keepdialog;

void resetkeepdialog() { keepdialog = Keepdialog{}; }

namespace {

Keepdialog& kd = keepdialog;
Keepquest& kq = keepquest;

// Places of the form's columns (dialog units): the boxes of the two radio columns, the
// fields of the atom columns with their labels right-justified before them.
constexpr float ColType = 5.f, ColKind = 50.f, ColCentral = 135.f, ColHydrogen = 210.f, FieldWidth = 45.f,
                EudWidth = 12.f;
// The label "Hydrogen(s)" stands where the label of the up-down field "%Hydrogen(s)" does.
constexpr float HydrogenLabelX = ColHydrogen - 3.f;  // its right end

// Slot 1 is the central atom, 2 to 6 are the neighbours, 7 is the anchor and 8 to 12 are the
// hydrogens. Types 21 and 22 use the slots from 1 on as a plain list instead.
std::string& name(int slot) { return keepc.KeepAtName(slot, 1); }
// The tens digit is the type box and the units digit the kind box: 13 is "Hydrogens" with
// "Apical", 31 is "ADP" with "Riding".
int& type1() { return keepc.KeepType(1); }
int& nh() { return keepc.KeepNH(1); }


void makeatomlist() {
  kd.KeepAtList.clear();
  kd.KeepAtSlot.clear();
  auto take = [](int i) {
    if (cm4.AtPhase(i) != metrics.KPhase) return;
    kd.KeepAtList.push_back(tofield(usedpart(cm4.Atom(i)), 8));
    kd.KeepAtSlot.push_back(i);
  };
  // The atoms lie in two ranges, from 1 and from 501, so a list position is not a cm4 index.
  // KeepAtSlot, filled in step with the list, translates back.
  for (int i = 1; i <= cm4.NAtInd; ++i) take(i);
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i) take(i);
}

// Index (0-based) of name in the atom list, -1 when none.
int lookup(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  const int n = static_cast<int>(kd.KeepAtList.size());
  const int i = ktat(kd.KeepAtList.data(), n, usedpart(text));
  return i >= 1 ? i - 1 : -1;
}

void closegroup(int t) {
  for (int j = 0; j < 3; ++j) fequestcrwclose(kd.KeepCrwKind[t - 1][j]);
}

void hydrogenlabel(bool show) {
  // KeepLabelShown keeps the label from being made twice or removed when it is not there.
  if (show == kd.KeepLabelShown) return;
  if (show)
    fequestlabelmake(kd.KeepId, HydrogenLabelX, kd.KeepLine + 2, "Hydrogen(s)", "R");
  else
    fequestlabelremove(kd.KeepId, HydrogenLabelX, kd.KeepLine + 2, "Hydrogen(s)", "R");
  kd.KeepLabelShown = show;
}

void layout() {
  const int type = type1() / 10, oldtype = kd.KeepTypeOld / 10;
  Keepc& kc = keepc;
  if (type == 1 || type == 3) {
    fequestedwclose(kq.KeepEdwList);
    // The anchor is offered when a single neighbour is left. KeepNNeigh includes the anchor, so
    // the sum tells whether one is in use: for type 11 with three hydrogens, 2 + 3 > 4 ticks the
    // box, while 1 + 3 without an anchor does not.
    if (type == 1 && nh() == kc.KeepNMax - 1) {
      fequestcrwopen(kq.KeepCrwAnchor, kc.KeepNNeigh(1) + nh() > kc.KeepNMax);
      kc.KeepAnchor = crwlogicquest(kq.KeepCrwAnchor) ? 1 : 0;
    } else {
      fequestcrwclose(kq.KeepCrwAnchor);
      kc.KeepAnchor = 0;
    }
    // These two fields stand in the row of the fourth neighbour and the fourth hydrogen. They do
    // not collide, because an anchor goes with one neighbour and at most three hydrogens.
    if (kc.KeepAnchor == 1) {
      fequeststringedwopen(kq.KeepEdwAnchor, usedpart(name(7)));
      fequestrealedwopen(kq.KeepEdwTors, kc.KeepAngle(1), false, false);
    } else {
      fequestedwclose(kq.KeepEdwAnchor);
      fequestedwclose(kq.KeepEdwTors);
    }
    if (type == 1) {
      // The distance and extension fields share one place, and so do the plain hydrogen label and
      // the up-down field's label, so the items of the other types must close before these open.
      if (oldtype != 1) {
        fequestedwclose(kq.KeepEdwExt);
        fequestedwclose(kq.KeepEudH);
      }
      hydrogenlabel(true);
      fequestintedwopen(kq.KeepEudNeigh, kd.KeepNNeighShown, false);
      // At least one place is left for a hydrogen: the range is 1 to 3 for type 11, 1 to 2 for
      // type 12 and 1 to 5 for type 13.
      fequesteudopen(kq.KeepEudNeigh, 1, kc.KeepNMax - 1, 1, 0.f, 0.f, 0.f);
      fequestrealedwopen(kq.KeepEdwDist, kc.KeepDist(1), false, false);
    } else {
      if (oldtype != 3) {
        fequestedwclose(kq.KeepEdwDist);
        fequestedwclose(kq.KeepEudNeigh);
      }
      hydrogenlabel(false);
      fequestintedwopen(kq.KeepEudH, nh(), false);
      fequesteudopen(kq.KeepEudH, 1, 4, 1, 0.f, 0.f, 0.f);
      fequestrealedwopen(kq.KeepEdwExt, kc.KeepDist(1), false, false);
    }
    fequeststringedwopen(kq.KeepEdwCentral, usedpart(name(1)));
    // Riding has KeepNNeighShown = 0, so its neighbour fields close here.
    for (int i = 1; i <= 5; ++i) {
      const int nf = kq.KeepEdwNeighFirst + i - 1, hf = kq.KeepEdwHFirst + i - 1;
      if (i <= kd.KeepNNeighShown)
        fequeststringedwopen(nf, usedpart(name(1 + i)));
      else
        fequestedwclose(nf);
      if (i <= nh())
        fequeststringedwopen(hf, usedpart(name(7 + i)));
      else
        fequestedwclose(hf);
    }
    fequestbuttonopen(kq.KeepButtSelect, 1);
  } else {
    for (int w : {kq.KeepEudNeigh, kq.KeepEudH, kq.KeepEdwCentral, kq.KeepEdwDist, kq.KeepEdwExt, kq.KeepEdwAnchor,
                  kq.KeepEdwTors})
      fequestedwclose(w);
    for (int i = 0; i < 5; ++i) {
      fequestedwclose(kq.KeepEdwNeighFirst + i);
      fequestedwclose(kq.KeepEdwHFirst + i);
    }
    fequestcrwclose(kq.KeepCrwAnchor);
    fequestbuttonclose(kq.KeepButtSelect);
    hydrogenlabel(false);
    kc.KeepAnchor = 0;
    std::string list;
    for (int j = 1; j <= std::min(kc.KeepNNeigh(1), 50); ++j) {
      if (!list.empty()) list += ' ';
      list += std::string(usedpart(name(j)));
    }
    if (list.size() > 80) list.resize(80);
    fequeststringedwopen(kq.KeepEdwList, list);
  }
}

}  // namespace

// Adapts the neighbours n and hydrogens h, which were set for the type from, to the current type.
// KeepNMax must be set here before layout uses it for ranges and the anchor. After a full reset
// from is 0 and no conversion takes place, though types 13 and 31 still impose their fixed values.
void refkeepcounts(int from) {
  Keepc& kc = keepc;
  int& n = kd.KeepNNeighShown;
  int& h = nh();
  switch (type1()) {
    case 11:
      kc.KeepNMax = 4;
      if (from == 12) {
        n += 1;
      } else if (from == 13) {
        // Five apical neighbours become 3 with 1 hydrogen; two stay 2 and get 2 hydrogens.
        n = std::min(3, n);
        h = 4 - n;
      } else if (from == 31) {
        // One neighbour has to remain, so 4 riding hydrogens become 3 with 1 neighbour.
        h = std::min(h, 3);
        n = 4 - h;
      }
      break;
    case 12:
      kc.KeepNMax = 3;
      if (from == 11) {
        // One place fewer: a neighbour goes unless it is the last, then a hydrogen does. 3 + 1
        // becomes 2 + 1, and 1 + 3 becomes 1 + 2, where an anchor can stay in use.
        if (n == 1)
          h -= 1;
        else
          n -= 1;
      } else if (from == 13) {
        n = std::min(2, n);
        h = 3 - n;
      } else if (from == 31) {
        h = std::min(h, 2);
        n = 3 - h;
      }
      break;
    case 13:
      kc.KeepNMax = 6;
      if (from == 31) n = 5;
      h = 1;
      kc.KeepAnchor = 0;
      break;
    case 31:
      kc.KeepNMax = 4;
      n = 0;
      kc.KeepAnchor = 0;
      break;
    default:
      // For the list types KeepNNeigh is the length of the list and must not be overwritten below.
      return;
  }
  // The command counts the anchor as a neighbour, while n is the number of neighbour fields shown.
  kc.KeepNNeigh(1) = n + kc.KeepAnchor;
}

namespace {

void showform() {
  const int type = type1() / 10, kind = (type1() - 1) % 10 + 1;
  for (int t = 1; t <= 3; ++t) fequestcrwopen(kd.KeepCrwType[t - 1], t == type);
  const int oldtype = kd.KeepTypeOld / 10;
  if (type != oldtype) {
    // 0 stands for no known previous type, so the kind boxes of all three types are closed before
    // one group opens.
    if (kd.KeepTypeOld == 0)
      for (int t = 1; t <= 3; ++t) closegroup(t);
    else
      closegroup(oldtype);
  }
  if (type1() != kd.KeepTypeOld && type >= 1 && type <= 3)
    for (int j = 1; j <= 3; ++j)
      if (kd.KeepCrwKind[type - 1][j - 1] > 0) fequestcrwopen(kd.KeepCrwKind[type - 1][j - 1], j == kind);
  // The counts come first, since layout derives the open fields and the anchor box from them.
  // KeepTypeOld must still hold the type before the change.
  refkeepcounts(kd.KeepTypeOld);
  layout();
}

void fullreset() {
  kd.KeepTypeOld = 0;
  showform();
}

void newcommand() {
  Keepc& kc = keepc;
  type1() = 11;
  for (int j = 1; j <= KeepSlots; ++j) {
    name(j) = std::string(80, ' ');
    kc.KeepAt(j, 1) = 0;
  }
  // Three neighbours and one hydrogen fill the four places of type 11.
  kd.KeepNNeighShown = 3;
  kc.KeepNNeigh(1) = 3;
  nh() = 1;
  kc.KeepDist(1) = 1.2f;
  kc.KeepAngle(1) = 180.f;
  kc.KeepAnchor = 0;
  fullreset();
}

void make(int id, int line) {
  kd.KeepId = id;
  kd.KeepLine = line;
  kd.KeepLabelShown = false;
  const float xd = defsize.CheckXd, yd = defsize.CheckYd;
  auto radio = [&](float x, int l, const char* label, int group) {
    fequestcrwmake(id, x + xd + 3.f, l, x, l, label, "L", xd, yd, 1, group);
    return cross.CrwLastMade;
  };
  const char* types[3] = {"H%ydrogens", "Geo%metry", "%ADP"};
  for (int t = 0; t < 3; ++t) kd.KeepCrwType[t] = radio(ColType, line + 1 + t, types[t], 1);
  const char* kinds[3][3] = {{"T%etraedric", "T%rigonal", "A%pical"}, {"%Plane", "%Rigid", nullptr},
                             {"%Riding", nullptr, nullptr}};
  // A kind that does not exist gets box number 0, which showform and own skip.
  for (int t = 0; t < 3; ++t)
    for (int j = 0; j < 3; ++j)
      kd.KeepCrwKind[t][j] = kinds[t][j] != nullptr ? radio(ColKind, line + 1 + j, kinds[t][j], 2 + t) : 0;
  // A field at x with its label ending 3 units before it; check marks the fields whose leaving
  // is a check point.
  auto field = [&](float x, int l, const std::string& label, float w, int check) {
    fequestedwmake(id, x - 3.f - fetxlengthunder(label), l, x, l, label, "L", w, defsize.EdwYd, check);
    return edw.EdwLastMade;
  };
  auto updown = [&](float x, int l, const char* label) {
    fequesteudmake(id, x - 3.f - fetxlengthunder(label), l, x, l, label, "L", EudWidth, defsize.EdwYd, 1);
    return edw.EdwLastMade;
  };
  fequestedwmake(id, 130.f, line + 4, 5.f, line + 5, "%List of atoms", "C", 250.f, defsize.EdwYd, 0);
  kq.KeepEdwList = edw.EdwLastMade;
  kq.KeepEdwCentral = field(ColCentral, line + 1, "Ce%ntral", FieldWidth, 1);
  kq.KeepEdwDist = field(ColHydrogen, line + 1, "%H dist.", FieldWidth, 0);
  kq.KeepEdwExt = field(ColHydrogen, line + 1, "E%xtension", FieldWidth, 0);
  kq.KeepEudNeigh = updown(ColCentral, line + 2, "Nei%ghbor(s)");
  kq.KeepEudH = updown(ColHydrogen, line + 2, "%Hydrogen(s)");
  for (int i = 1; i <= 5; ++i) {
    const int w = field(ColCentral, line + 2 + i, std::to_string(i) + nty(i), FieldWidth, 1);
    // layout and atomslot calculate from the first number, so the five windows must be made in one
    // run with no other window between them.
    if (i == 1) kq.KeepEdwNeighFirst = w;
    kq.KeepEdwNeighLast = w;
  }
  for (int i = 1; i <= 5; ++i) {
    const int w = field(ColHydrogen, line + 2 + i, std::to_string(i) + nty(i), FieldWidth, 1);
    if (i == 1) kq.KeepEdwHFirst = w;
    kq.KeepEdwHLast = w;
  }
  kq.KeepEdwAnchor = field(ColCentral, line + 6, "Anch%or", FieldWidth, 1);
  kq.KeepEdwTors = field(ColHydrogen, line + 6, "Tors%.angle", FieldWidth, 0);
  const float wanchor = fetxlengthunder("U%se anchor atom =>");
  // Worked back from the "Anchor" label: that label starts its own width plus 3 left of the field,
  // the text of the box ends the same width plus 8 left of it, which leaves a gap of 5.
  const float xanchor = ColCentral - fetxlengthunder("Anch%or") - 8.f - wanchor - xd - 3.f;
  fequestcrwmake(id, xanchor + xd + 3.f, line + 6, xanchor, line + 6, "U%se anchor atom =>", "L", xd, yd, 1, 0);
  kq.KeepCrwAnchor = cross.CrwLastMade;
  fequestbuttonmake(id, ColHydrogen, line + 7, FieldWidth, defsize.ButYd, "Se%lect neighbors");
  kq.KeepButtSelect = but.ButtonLastMade;
}

// A listed line that fails to read leaves the edit slot as the form shows it.
void readcommand(const std::string& command, int& ich) {
  Keepc& kc = keepc;
  const int type = kc.KeepType(1), nn = kc.KeepNNeigh(1), h = kc.KeepNH(1), nmax = kc.KeepNMax, anchor = kc.KeepAnchor;
  const float dist = kc.KeepDist(1), angle = kc.KeepAngle(1);
  std::string names[KeepSlots];
  int at[KeepSlots];
  for (int j = 1; j <= KeepSlots; ++j) {
    names[j - 1] = kc.KeepAtName(j, 1);
    at[j - 1] = kc.KeepAt(j, 1);
  }
  refkeepreadcommand(command, ich);
  // The parse works directly in command 1, so on failure the copies taken above go back: type,
  // counts, values and names.
  if (ich == 0) return;
  kc.KeepType(1) = type;
  kc.KeepNNeigh(1) = nn;
  kc.KeepNH(1) = h;
  kc.KeepNMax = nmax;
  kc.KeepAnchor = anchor;
  kc.KeepDist(1) = dist;
  kc.KeepAngle(1) = angle;
  for (int j = 1; j <= KeepSlots; ++j) {
    kc.KeepAtName(j, 1) = names[j - 1];
    kc.KeepAt(j, 1) = at[j - 1];
  }
}

void update(QuestCheckArg) { refkeepupdatequest(); }

// The slot that an atom field edits, 0 when the item is none of them; kind 1 central,
// 2 neighbour, 3 hydrogen, 4 anchor.
int atomslot(int w, int& kind) {
  kind = 0;
  if (w == kq.KeepEdwCentral) {
    kind = 1;
    return 1;
  }
  if (w >= kq.KeepEdwNeighFirst && w <= kq.KeepEdwNeighLast) {
    kind = 2;
    // The first neighbour window gives slot 2 and the fifth slot 6; the hydrogen windows give 8 to
    // 12 in the same way.
    return 1 + w - kq.KeepEdwNeighFirst + 1;
  }
  if (w >= kq.KeepEdwHFirst && w <= kq.KeepEdwHLast) {
    kind = 3;
    return 7 + w - kq.KeepEdwHFirst + 1;
  }
  if (w == kq.KeepEdwAnchor) {
    kind = 4;
    return 7;
  }
  return 0;
}

// An atom field left: its text into the slot and, unless it is a hydrogen, looked up. Returns
// the resume flag.
int atomfield(int w) {
  int kind = 0;
  const int slot = atomslot(w, kind);
  std::string text = edwstringquest(w);
  if (text.size() > 80) text.resize(80);
  // Stored before the lookup, so an unknown name is kept and can be corrected.
  name(slot) = tofield(text, 80);
  if (idel(text) == 0) return 1;
  std::string probe(usedpart(text));
  while (!probe.empty() && probe.front() == ' ') probe.erase(0, 1);
  // The slot keeps a part that starts with "#", but the lookup does without it: "C1#2" is searched
  // as "C1".
  if (kind == 2 || kind == 4) probe = probe.substr(0, probe.find('#'));
  const int i = lookup(probe);
  if (i >= 0) {
    // AtPart of the atom last found, raised to at least 1, is handed to selneighboratoms later.
    kd.KeepIsw = std::max(1, cm4.AtPart(kd.KeepAtSlot[static_cast<std::size_t>(i)]));
    return 1;
  }
  // A hydrogen that is not in the atom list is accepted without a message.
  if (kind == 3) return 1;
  fechybne(-1.f, -1.f, "the atom \"" + probe + "\" does not exist, try again", " ", 0, 2);
  reffocus(w);
  return 1;
}

// The selection button; returns the resume flag.
int selection() {
  const int b = kq.KeepButtSelect;
  refdropevent();
  // The numbers match the kinds of atomslot: 1 central, 2 neighbours, 3 hydrogens, 4 anchor.
  const int what = kq.KeepSelectWhat;
  const int n = static_cast<int>(kd.KeepAtList.size());
  if (what == 1) {
    // The choice counts from 1. An unknown name gives lookup -1 and so becomes 0, like an empty
    // slot.
    int chosen = idel(name(1)) > 0 ? lookup(name(1)) + 1 : 0;
    int ich = 0;
    seloneatom("Select central atom", kd.KeepAtList.data(), chosen, n, ich);
    if (ich == 0 && chosen >= 1 && chosen <= n) {
      name(1) = tofield(usedpart(kd.KeepAtList[static_cast<std::size_t>(chosen - 1)]), 80);
      kd.KeepIsw = std::max(1, cm4.AtPart(kd.KeepAtSlot[static_cast<std::size_t>(chosen - 1)]));
      fequestbuttonoff(b);
      layout();
    } else {
      fequestbuttonoff(b);
    }
    reffocus(kq.KeepEdwCentral);
    return 1;
  }
  if (what == 4) {
    // The anchor is selected around the first neighbour and not around the central atom, so that
    // neighbour must be named first.
    if (idel(name(2)) == 0) {
      fechybne(-1.f, -1.f, "first you have to define the neighbor atom", " ", 0, 2);
      fequestbuttonoff(b);
      reffocus(kq.KeepEdwNeighFirst);
      return 1;
    }
    std::string picked[1];
    int nsel = 0, ich = 0;
    selneighboratoms("Select the anchor atom", 3.0f, std::string(usedpart(name(2))), picked, 1, nsel, kd.KeepIsw,
                     ich);
    fequestbuttonoff(b);
    if (ich == 0 && nsel > 0) {
      name(7) = tofield(usedpart(picked[0]), 80);
      layout();
    }
    reffocus(kq.KeepEdwAnchor);
    return 1;
  }
  if (what == 2 || what == 3) {
    if (idel(name(1)) == 0) {
      fechybne(-1.f, -1.f, "first you have to define the central atom", " ", 0, 2);
      fequestbuttonoff(b);
      reffocus(kq.KeepEdwCentral);
      return 1;
    }
    const bool neighbours = what == 2;
    const int nmax = neighbours ? kd.KeepNNeighShown : nh();
    const std::string title = neighbours ? "Select the neighbor atoms"
                                         : std::string("Select the hydrogen atom") + (nh() > 1 ? "s" : "");
    std::string picked[KeepSlots];
    int nsel = 0, ich = 0;
    selneighboratoms(title, 3.0f, std::string(usedpart(name(1))), picked, std::clamp(nmax, 0, 5), nsel, kd.KeepIsw,
                     ich);
    fequestbuttonoff(b);
    if (ich == 0) {
      const int first = neighbours ? 2 : 8;
      // Slots past the selection are blanked: with 3 neighbours to fill and 2 picked, slots 2 and
      // 3 get names and slot 4 is emptied. When ich is not 0 the old names stay.
      for (int i = 0; i < nmax; ++i)
        name(first + i) = tofield(i < nsel ? std::string(usedpart(picked[i])) : std::string(), 80);
      layout();
    }
    reffocus(neighbours ? kq.KeepEdwNeighFirst : kq.KeepEdwHFirst);
    return 1;
  }
  fequestbuttonoff(b);
  return 0;
}

// A check point of the form; returns the resume flag, -1 when it is not one of the form's.
int own() {
  Keepc& kc = keepc;
  const int c = event.CheckNumber;
  if (event.CheckType == kEventCheckBox) {
    for (int t = 1; t <= 3; ++t) {
      if (c == kd.KeepCrwType[t - 1]) {
        refdropevent();
        // A type starts with its first kind, so choosing "Geometry" gives 21.
        type1() = 10 * t + 1;
        showform();
        return 0;
      }
      for (int j = 1; j <= 3; ++j)
        if (c > 0 && c == kd.KeepCrwKind[t - 1][j - 1]) {
          refdropevent();
          type1() = 10 * t + j;
          showform();
          return 0;
        }
    }
    if (c == kq.KeepCrwAnchor) {
      refdropevent();
      kc.KeepAnchor = crwlogicquest(c) ? 1 : 0;
      // The count has to change before layout runs, because layout sets the box again from
      // KeepNNeigh + nh and would otherwise undo the click.
      if (kc.KeepAnchor == 1) {
        kc.KeepNNeigh(1) = kd.KeepNNeighShown + 1;
        name(7) = std::string(80, ' ');
      } else {
        kc.KeepNNeigh(1) = kd.KeepNNeighShown;
      }
      layout();
      if (kc.KeepAnchor == 1) reffocus(kq.KeepEdwAnchor);
      return 1;
    }
    return -1;
  }
  if (event.CheckType == kEventEditWindow) {
    if (c == kq.KeepEudNeigh) {
      int v = kd.KeepNNeighShown;
      fequestintfromedw(c, v);
      kd.KeepNNeighShown = v;
      const int kind = (type1() - 1) % 10 + 1;
      // In types 11 and 12 neighbours and hydrogens share KeepNMax places, so 2 neighbours of type
      // 11 leave 2 hydrogens. The anchor counts only beside a single neighbour. Type 13 keeps its
      // one hydrogen.
      if (type1() == 11 || type1() == 12) {
        nh() = kc.KeepNMax - v;
        kc.KeepNNeigh(1) = v + (kc.KeepAnchor == 1 && v == 1 ? 1 : 0);
      } else if (kind == 3) {
        kc.KeepNNeigh(1) = v;
      }
      // Both counts are compared because either can stay the same: going from one neighbour with
      // an anchor to two leaves KeepNNeigh at 2 while nh drops, and in type 13 nh does not move.
      if (nh() != kd.KeepNHOld || kc.KeepNNeigh(1) != kd.KeepNNeighOld) {
        layout();
        reffocus(c);
      }
      return 1;
    }
    if (c == kq.KeepEudH) {
      int v = nh();
      fequestintfromedw(c, v);
      nh() = v;
      if (v != kd.KeepNHOld) {
        layout();
        reffocus(c);
      }
      return 1;
    }
    int kind = 0;
    if (atomslot(c, kind) > 0) return atomfield(c);
    return -1;
  }
  if (event.CheckType == kEventButton && c == kq.KeepButtSelect) return selection();
  return -1;
}

}  // namespace

void refkeep() {
  makeatomlist();
  kd.KeepIsw = 1;
  int id = 0, line = 0;
  repeatcommandsprolog(id, keywordfilename("keep"), 260.f, 15, line, reflockswitch());
  // The prolog supplies the id and line that make needs, and newcommand shows the form, so the
  // items must exist by then.
  make(id, line);
  newcommand();
  int resume = 0, ich = 0;
  for (;;) {
    // Noted before each event, since own, showform and layout compare against these values to see
    // what changed.
    kd.KeepTypeOld = type1();
    kd.KeepNHOld = nh();
    kd.KeepNNeighOld = keepc.KeepNNeigh(1);
    quest.QuestCheckRequest = 1;
    int result = -1;
    repeatcommandsevent(id, resume, ich, result, readcommand, refkeepwritecommand, update, fevoid);
    if (result == 2) {
      newcommand();
      resume = 0;
      continue;
    }
    if (result == 1) {
      Keepc& kc = keepc;
      if (type1() / 10 == 1) {
        // The count in the command includes the anchor, the fields shown do not: KeepNNeigh = 2
        // with an anchor shows 1 field. The neighbour slots beyond it, here 3 to 6, are blanked so
        // that old names do not reappear when the count is raised.
        kd.KeepNNeighShown = kc.KeepNNeigh(1) - kc.KeepAnchor;
        for (int i = kd.KeepNNeighShown + 1; i <= 5; ++i) name(1 + i) = std::string(80, ' ');
        for (int i = nh() + 1; i <= 4; ++i) name(7 + i) = std::string(80, ' ');
      }
      if (kc.KeepAt(1, 1) > 0) kd.KeepIsw = std::max(1, cm4.AtPart(kc.KeepAt(1, 1)));
      // A full reset, because the command taken over may be of another type than the form shows.
      fullreset();
      resume = 0;
      continue;
    }
    if (event.CheckType == kCheckEnded) {
      repeatcommandsepilog(id, ich);
      quest.QuestCheckRequest = 0;
      return;
    }
    const int next = own();
    if (next >= 0) {
      resume = next;
      continue;
    }
    // own returned -1, so the event is discarded before the loop goes on.
    refdropevent();
    nebylosetren();
    resume = 0;
  }
}

}  // namespace vorn
