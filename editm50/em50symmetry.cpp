/*
 * Runs a dialog page on which the group symbol with its origin shift and the list of operators are
 * two views of one symmetry, kept in symm. A symbol that is entered generates the operators, while
 * a change of operator, lattice or inversion clears the symbol. The check acts on an event and
 * changes the model; the refresh then brings the fields into line with it. Completion closes the
 * set of operators and looks up a symbol for it. page carries the control numbers, the scroll
 * position and which side was derived from the other.
 */
#include "editm50/em50symmetry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/metrics/symmkeepsmetric.h"
#include "editm50/editm50.h"
#include "editm50/em50gencentr.h"
#include "editm50/em50gensym.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/kart.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Operators shown at a time, in two columns of eight.
constexpr int Places = 16;
// The position in this string plus 1 is the lattice number given to em50genveccentr, so the order
// matters as well as the letters.
constexpr std::string_view Letters = "PABCIRFX";
constexpr std::string_view FromSymbol = "The operators derived from the group symbol";
constexpr std::string_view FromOperators = "The group symbol derived from the operators";

// The state of the page between calls. ops is the first of Places consecutive edit fields, so
// operator m is shown in field ops + m - first.
struct Page {
  int id = 0;
  float width = 0.f;
  int group = 0, shift = 0, ops = 0, lattice = 0, latticeup = 0, latticedown = 0;
  int inversion = 0, complete = 0, up = 0, down = 0;
  int first = 1;      // operator shown in the first place
  int label = 0;      // 0 none, 1 FromSymbol, -1 FromOperators
  std::string previous;  // the symbol last parsed
};
Page page;

int kp() { return metrics.KPhase; }
// These point straight into the model, at the first part of the current phase. Rotations are flat,
// stored by columns with a stride of NDim.
float* rot(int i) { return &symm.SymmRot(1, i, 1, kp()); }
float* trans(int i) { return &symm.SymmTrans(1, i, 1, kp()); }

// Clears the event, so that nothing further is done about it.
void handled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }
// Replaces the current event by one that leads to edit field i of the dialog; the absolute number
// counts from EdwFr.
void cursor(int i) {
  event.EventType = kEventEditWindow;
  event.EventNumber = i;
  event.EventNumberAbs = edw.EdwFr + i - 1;
}

bool blankedw(int i) { return usedpart(edwstringquest(i)).empty(); }
std::string symbol() { return std::string(usedpart(symm.GroupSymbol)); }
// A question mark in the symbol means that no group was identified; such a symbol is never
// displayed.
bool shown(const std::string& s) { return !s.empty() && s.find('?') == std::string::npos; }
// Four components of the shift are edited in four dimensions, otherwise three.
int shiftcount() { return modul.NDim <= 4 ? modul.NDim : 3; }

// Removal repeats the text and position used when the label was made, so page.label must always
// tell which text is drawn.
void setlabel(int state) {
  if (state == page.label) return;
  if (page.label != 0) fequestlabelremove(page.id, page.width / 2.f, 3, page.label > 0 ? FromSymbol : FromOperators, "C");
  if (state != 0) fequestlabelmake(page.id, page.width / 2.f, 3, state > 0 ? FromSymbol : FromOperators, "C");
  page.label = state;
}

std::string operatortext(int i) {
  std::string line;
  makesymmst(line, &symm.SymmText(1, i, 1, kp()));
  return std::string(usedpart(line));
}

// SymmRot3 and the operator's text are derived from the rotation and translation; call this after
// changing either, or the page shows the old operator.
void remake(int i) {
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, kp()) = rot(i)[(b - 1) * modul.NDim + a - 1];
  codesym(rot(i), trans(i), &symm.SymmText(1, i, 1, kp()), 0, SymmTextLen);
}

void opengroup() {
  const std::string s = symbol();
  fequeststringedwopen(page.group, shown(s) ? s : "");
}

void openshift(bool empty) {
  fequestrealaedwopen(page.shift, &symm.OriginShift(1, kp()), shiftcount(), empty, true);
}

void relabel() {
  for (int p = 1; p <= Places; ++p) {
    const int m = page.first + p - 1;
    fequestedwlabelchange(page.id, page.ops + p - 1, std::to_string(m) + nty(m));
  }
}

// The field of the last operator when it is in the window, else the last field; before the
// window's start the first field.
void focuslast() {
  // With first = 17, 20 operators give the fourth field, 40 the sixteenth and 5 the first.
  const int place = std::min(symm.NSymm - page.first, Places - 1);
  cursor(page.ops + std::max(place, 0));
}

// The user leaves the page for the Cell page: what does not fit the cell stops nothing.
bool towardscell() {
  // Page events count from 1: a PageCell of 12 with KartFirstId 10 is page 3. While PageCell is
  // not set, page 1 is assumed.
  const int cell = em50basic.PageCell > 0 ? em50basic.PageCell - kart.KartFirstId + 1 : 1;
  return event.EventType == kEventTabPage && event.EventNumber == cell;
}
void letpass() {
  // Only a value above 0 is changed; others stay.
  if (quest.QuestCheck(page.id) > 0) quest.QuestCheck(page.id) = -1;
}

// The symbol no longer fits the operators.
void commonending() {
  if (!blankedw(page.group)) {
    setlabel(0);
    symm.GroupSymbol = std::string(GroupSymbolLen, ' ');
    fequeststringedwopen(page.group, "");
  }
  // Only the field is blanked; OriginShift keeps its numbers until a symbol is entered again.
  if (!blankedw(page.shift)) openshift(true);
}

// With asking, the user must agree before a different symbol replaces an existing one; without it,
// any symbol found is taken.
void completion(bool asking) {
  // Operators that were generated from the symbol on display need no completing.
  if (!asking && page.label == 1 && !symbol().empty()) return;
  int ierr = 0;
  completesym(0, ierr);
  if (ierr != 0) return;
  // The identification writes the symbol and the shift of its setting into the model; they
  // stand only when the new symbol is taken.
  const std::string present = symbol(), keptgroup = symm.GroupSymbol;
  float keptshift[6];
  for (int k = 0; k < 6; ++k) keptshift[k] = symm.OriginShift(k + 1, kp());
  std::string grp = tofield("???", GroupSymbolLen);
  findsmbsg(grp, 1, 1);
  const std::string found(usedpart(grp));
  bool take = found.find('?') == std::string::npos;
  // No question when there was no symbol before or when the two differ only in case.
  if (take && asking && !present.empty() && !eqigcase(present, found)) {
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield(present + "->" + found, 75);
    infow.TextInfo(2) = tofield("The program is offering you the standard space group symbol", 75);
    take = feyesnoheader(-1.f, -1.f, "Do you want to accept the new symbol?", 0);
  }
  if (!take) {
    symm.GroupSymbol = keptgroup;
    for (int k = 0; k < 6; ++k) symm.OriginShift(k + 1, kp()) = keptshift[k];
    return;
  }
  symm.GroupSymbol = tofield(found, GroupSymbolLen);
  // Recorded as already parsed, so that testing the unchanged field later does not count as a new
  // symbol.
  page.previous = found;
  if (page.label == 1) setlabel(0);
  opengroup();
  openshift(false);
  setlabel(-1);
}

// Called for the symbol and for the shift alike, as either one changes the operators; ingroup
// tells which field gets the cursor after a failure.
void symboledited(bool ingroup) {
  symm.GroupSymbol = tofield(edwstringquest(page.group), GroupSymbolLen);
  if (symbol().empty()) {
    commonending();
    return;
  }
  // The shift was blanked together with an earlier symbol, so a new symbol starts from zero.
  if (blankedw(page.shift)) {
    for (int k = 1; k <= 6; ++k) symm.OriginShift(k, kp()) = 0.f;
    openshift(false);
  }
  float v[6] = {};
  fequestrealafromedw(page.shift, v);
  // Assumed zero until a component above 0.0001 turns up. Components that the page does not show
  // are set to 0.
  symm.ZeroShift(kp()) = 1;
  for (int k = 0; k < 6; ++k) {
    symm.OriginShift(k + 1, kp()) = k < shiftcount() ? v[k] : 0.f;
    if (std::fabs(symm.OriginShift(k + 1, kp())) > 0.0001f) symm.ZeroShift(kp()) = 0;
  }
  // Compared without regard to case, so "p21/c" after "P21/c" is not a change.
  const bool changed = !eqigcase(symbol(), page.previous);
  page.previous = symbol();
  // Asked before the group is generated, because cursor overwrites the event this looks at.
  const bool cell = towardscell();
  if (cell) letpass();
  int ierr = 0;
  em50gensym(changed, true, ingroup, ierr);
  if (ierr == 0) {
    if (page.label == -1) setlabel(0);
    // Tested again, since the symbol may be empty after em50gensym.
    if (!symbol().empty()) setlabel(1);
  } else {
    if (!cell) cursor(ingroup ? page.group : page.shift);
    units.ErrFlag = 1;
    // Forgetting the symbol makes the same text count as changed at the next attempt.
    page.previous.clear();
  }
  // The field just tested is not tested again on the next pass of the loop.
  quest.QuestEdwChecked = 1;
}

// Empty texts give no message here, only the cursor and the error flag.
void refuseoperator(int field, std::string_view text1, std::string_view text2) {
  if (!text1.empty()) fechybne(-1.f, -1.f, text1, text2, 0, 2);
  cursor(field);
  units.ErrFlag = 1;
}

// Handles place p of the window: a blank field deletes the operator, a text replaces it or adds a
// new one. The symbol is cleared only if the operators really changed.
void operatoredited(int p) {
  const int field = page.ops + p - 1;
  int k = page.first + p - 1;
  std::string text(usedpart(edwstringquest(field)));
  if (text.empty()) {
    // A blank field past the last operator is no deletion.
    if (k > symm.NSymm) return;
    // Closes the gap from below: deleting operator 3 of 8 moves 4..8 to 3..7.
    for (int j = k; j < symm.NSymm; ++j) copysymmoperator(j + 1, j, 1);
    --symm.NSymm;
    commonending();
    return;
  }
  // A text in any field past the end is appended directly after the last operator: with 4 present,
  // one typed into the tenth field becomes operator 5.
  if (k > symm.NSymm) k = symm.NSymm + 1;
  if (k > MaxSymm) return refuseoperator(field, "", "");
  for (char& ch : text) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // The old values are needed after parsing, which writes into the model, to tell a real change
  // from a retyped operator.
  float savedrot[36], savedtrans[6];
  std::copy_n(rot(k), 36, savedrot);
  std::copy_n(trans(k), 6, savedtrans);
  // Cleared first, so that the flag tested below can come only from ctisym.
  units.ErrFlag = 0;
  ctisym(text, rot(k), trans(k), &symm.SymmText(1, k, 1, kp()), 0);
  if (units.ErrFlag != 0) return refuseoperator(field, "", "");
  if (!symmkeepsmetric(rot(k))) {
    if (towardscell()) {
      letpass();
      return;
    }
    return refuseoperator(field, "the symmetry operator is not consistent", "with cell parameters");
  }
  // Normalised before the comparison, so that the new translation is compared in the same form as
  // the stored ones.
  normcentr(trans(k));
  remake(k);
  const int nd = modul.NDim;
  auto same = [&](const float* a, const float* b, int n, float tol, float sign) {
    for (int e = 0; e < n; ++e)
      if (std::fabs(a[e] - sign * b[e]) > tol) return false;
    return true;
  };
  for (int j = 1; j <= symm.NSymm; ++j) {
    if (j == k || !same(trans(j), trans(k), nd, 0.0001f, 1.f)) continue;
    // With an inversion centre, an operator whose rotation has the opposite sign and whose
    // translation is the same is implied already: -x,-y,-z beside x,y,z is refused.
    if (same(rot(j), rot(k), nd * nd, 0.001f, 1.f) || (symm.ICentro == 1 && same(rot(j), rot(k), nd * nd, 0.001f, -1.f)))
      return refuseoperator(field, "the symmetry operator already present", "try again");
  }
  if (k > symm.NSymm) {
    symm.NSymm = k;
  } else if (same(rot(k), savedrot, nd * nd, 0.001f, 1.f) && same(trans(k), savedtrans, nd, 0.0001f, 1.f)) {
    // Nothing changed, so the symbol still holds and is not cleared.
    return;
  }
  commonending();
}

void latticechosen(int ilatt) {
  const char letter = Letters[static_cast<std::size_t>(ilatt - 1)];
  // Choosing the present letter again does nothing, except for X, which always goes on to
  // em50genveccentr.
  if (letter == symm.LatticeSymbol[0] && letter != 'X') {
    handled();
    return;
  }
  int ierr = 0;
  // On failure the letter and the operators stay as they were.
  em50genveccentr(ilatt, true, ierr);
  if (ierr != 0) {
    handled();
    return;
  }
  symm.LatticeSymbol = tofield(std::string(1, letter), LatticeSymbolLen);
  const int nd = modul.NDim;
  for (int i = 1; i <= symm.NSymm; ++i) {
    float t[6];
    std::copy_n(trans(i), 6, t);
    // The translations depend on the centring vectors and are normalised again with the new ones;
    // only operators that really moved are rebuilt.
    normcentr(trans(i));
    bool moved = false;
    for (int k = 0; k < nd; ++k) moved = moved || std::fabs(t[k] - trans(i)[k]) > 0.0001f;
    if (moved) remake(i);
  }
  focuslast();
  commonending();
}

// Switching off only changes ICentro and adds no operators. Switching on drops the second operator
// of each pair that the centre now relates: opposite rotations with equal translations.
void inversionswitched() {
  if (!crwlogicquest(page.inversion)) {
    symm.ICentro = 2;
  } else {
    const int n = symm.NSymm, nd = modul.NDim;
    for (int i = 1; i <= n; ++i) symm.SymmSelected(i) = true;
    for (int i = 1; i < n; ++i) {
      if (!symm.SymmSelected(i)) continue;
      for (int j = i + 1; j <= n; ++j) {
        if (!symm.SymmSelected(j)) continue;
        bool opposite = true;
        for (int e = 0; e < nd * nd && opposite; ++e) opposite = std::fabs(rot(i)[e] + rot(j)[e]) <= 0.001f;
        for (int e = 0; e < nd && opposite; ++e) opposite = std::fabs(trans(i)[e] - trans(j)[e]) <= 0.0001f;
        if (opposite) {
          symm.SymmSelected(j) = false;
          // An operator is paired with at most one partner.
          break;
        }
      }
    }
    int kept = 0;
    // kept never runs ahead of i, so packing in place cannot overwrite an operator that is still
    // to be copied.
    for (int i = 1; i <= n; ++i)
      if (symm.SymmSelected(i)) copysymmoperator(i, ++kept, 1);
    symm.NSymm = kept;
    symm.ICentro = 1;
  }
  focuslast();
  commonending();
}

}  // namespace

// Starts from a fresh Page, so scroll position and label do not carry over from an earlier dialog.
// The operator fields are made here and are filled by the refresh at the end.
void em50symmetrymake(int id) {
  page = Page{};
  page.id = id;
  page.width = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float w = page.width;
  const std::string_view grouplabel = modul.NDim == 4 ? "Superspace %group" : "Space %group";
  // Measured with the longer label, so that the field need not move when the label changes with
  // the dimension.
  const float xg = 5.f + fetxlengthunder("Superspace %group") + 5.f;
  fequestedwmake(id, 5.f, 1, xg, 1, grouplabel, "L", 80.f, defsize.EdwYd, 1);
  page.group = edw.EdwLastMade;
  const float xs = xg + 80.f + 10.f + fetxlengthunder("%Origin shift") + 5.f;
  fequestedwmake(id, xg + 90.f, 1, xs, 1, "%Origin shift", "L", w - 5.f - xs, defsize.EdwYd, 1);
  page.shift = edw.EdwLastMade;
  fequestlinemake(id, 2);
  const float colw = (w - 20.f) / 2.f;
  for (int p = 1; p <= Places; ++p) {
    const float xl = p <= 8 ? 5.f : 5.f + colw + 10.f;
    const int line = 4 + (p - 1) % 8;
    fequestedwmake(id, xl, line, xl + 20.f, line, std::to_string(p) + nty(p), "L", colw - 20.f, defsize.EdwYd, 1);
    if (p == 1) page.ops = edw.EdwLastMade;
  }
  fequestupdownmake(id, w - 12.f, 3, 7.f, defsize.EdwYd, "up");
  page.up = updownc.UpDownLastMade;
  fequestupdownmake(id, w - 12.f, 12, 7.f, defsize.EdwYd, "down");
  page.down = updownc.UpDownLastMade;
  fequestcrwmake(id, 5.f, 12, 5.f + fetxlengthunder("%Inversion center") + 5.f, 12, "%Inversion center", "L",
                 defsize.CheckXd, defsize.CheckYd, 1, 0);
  page.inversion = cross.CrwLastMade;
  const float xc = 90.f;
  fequestedwmake(id, xc, 12, xc + fetxlengthunder("Ce%ll") + 5.f, 12, "Ce%ll", "L", 12.f, defsize.EdwYd, 1);
  page.lattice = edw.EdwLastMade;
  const float xa = xc + fetxlengthunder("Ce%ll") + 5.f + 13.f;
  // The two arrows are half a field high and sit one above the other beside the lattice field.
  const float ya = questyposition(id, 12), ha = defsize.EdwYd / 2.f;
  fequestabsupdownmake(id, xa, ya, 5.f, ha, "up");
  page.latticeup = updownc.UpDownLastMade;
  fequestabsupdownmake(id, xa, ya - ha, 5.f, ha, "down");
  page.latticedown = updownc.UpDownLastMade;
  fequestupdownopen(page.latticeup, 1);
  fequestupdownopen(page.latticedown, 1);
  fequestbuttonmake(id, xa + 15.f, 12, 60.f, defsize.ButYd, "%Complete the set");
  page.complete = but.ButtonLastMade;
  fequestbuttonopen(page.complete, 1);

  const std::string s = symbol();
  opengroup();
  openshift(!shown(s) && s.find('?') != std::string::npos);
  if (shown(s)) setlabel(1);
  fequestcrwopen(page.inversion, symm.ICentro == 1);
  fequeststringedwopen(page.lattice, usedpart(symm.LatticeSymbol));
  // The symbol at opening counts as parsed already.
  page.previous = s;
  em50symmetryrefresh();
}

void em50symmetryrefresh() {
  for (int p = 1; p <= Places; ++p) {
    const int i = page.ops + p - 1, m = page.first + p - 1;
    const std::string text = m <= symm.NSymm ? operatortext(m) : "";
    // A field that shows the right text is not reopened.
    if (edwstatequest(i) != 1 || usedpart(edwstringquest(i)) != text) fequeststringedwopen(i, text);
  }
  const std::string lattice(usedpart(symm.LatticeSymbol));
  if (edwstatequest(page.lattice) != 1 || usedpart(edwstringquest(page.lattice)) != lattice)
    fequeststringedwopen(page.lattice, lattice);
  if (symm.ICentro == 1) fequestcrwon(page.inversion);
  else fequestcrwoff(page.inversion);
  const int last = page.first + Places - 1;
  fequestupdownopen(page.up, page.first == 1 ? 3 : 1);
  // Down stays usable when the last operator exactly fills the window: with 16 operators the next
  // window offers empty places to add one, with 15 there is still room in this one.
  fequestupdownopen(page.down, last > symm.NSymm || last >= MaxSymm ? 3 : 1);
  const std::string s = symbol();
  if (usedpart(edwstringquest(page.group)) != (shown(s) ? s : "")) opengroup();
  fequestedwlabelchange(page.id, page.group, modul.NDim == 4 ? "Superspace %group" : "Space %group");
}

// Branches on CheckType and CheckNumber, whereas handled and cursor write EventType and
// EventNumber; the control being checked can thus differ from the event to be handled next.
void em50symmetrycheck() {
  const int type = event.CheckType, number = event.CheckNumber;
  if (type == kEventEditWindow && (number == page.group || number == page.shift)) {
    symboledited(number == page.group);
  } else if (type == kEventEditWindow && number >= page.ops && number < page.ops + Places) {
    operatoredited(number - page.ops + 1);
  } else if (type == kEventEditWindow && number == page.lattice) {
    const std::string text(usedpart(edwstringquest(page.lattice)));
    // Only the first character counts, in either case.
    const char letter = text.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const std::size_t at = Letters.find(letter);
    if (at == std::string_view::npos || letter == ' ') {
      fechybne(-1.f, -1.f, "the centring symbol isn't implemented", "try again", 0, 2);
      cursor(page.lattice);
      units.ErrFlag = 1;
      return;
    }
    latticechosen(static_cast<int>(at) + 1);
  } else if (type == kEventUpDown && (number == page.latticeup || number == page.latticedown)) {
    std::vector<std::string> items;
    for (char l : Letters) items.emplace_back(1, l);
    const int chosen = femenu(edwxminquest(page.lattice), edwyminquest(page.lattice), items, 1, 8, 0, 0, 1);
    // Both arrows are released whatever the menu returns.
    fequestupdownoff(page.latticeup);
    fequestupdownoff(page.latticedown);
    if (chosen < 1) {
      handled();
      return;
    }
    latticechosen(chosen);
  } else if (type == kEventCheckBox && number == page.inversion) {
    inversionswitched();
  } else if (type == kEventButton && number == page.complete) {
    fequestbuttonoff(page.complete);
    handled();
    completion(true);
    focuslast();
  } else if (type == kEventUpDown && (number == page.up || number == page.down)) {
    // The window moves by whole pages and stops at 1, so first takes the values 1, 17, 33 and so
    // on.
    page.first = std::max(1, page.first + (number == page.down ? Places : -Places));
    relabel();
    focuslast();
  } else if (type != kCheckEnded) {
    nebylosetren();
  }
}

// Completes the set without questions; operators derived from the symbol are left alone.
void em50symmetrycomplete() { completion(false); }

}  // namespace vorn
