/*
 * Edits the extinction model, its type and distribution, and the up to six parameters that this
 * choice needs. The choices live in the refinement options, reached by reference, so these must be
 * loaded before the dialog opens. A change of model or type converts or resets the stored
 * parameters at once, and redraw then decides which radio buttons and rows are visible. Values
 * typed in the rows, key boxes, distribution and radius are stored at Ok.
 */
#include "editm40/parameters/em40extinction.h"

#include <cmath>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/units.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refdialogitems.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

constexpr float Width = 230.f;

// Parameter 500 + i of data block 1 and its key. Parameters 1..6 are the type-2 block,
// 7..12 the type-1 block.
float& ext(int i) { return scal.ExtPar(i, 1); }
int& extkey(int i) { return keys.Key(KiExtFirst + i - 1); }
// Mixed, type 3, also gets 1 here; its second parameter, 7, is handled separately where it is
// needed.
int first(int itypex) { return itypex == 1 ? 7 : 1; }

int& iext() { return refint(RefIExt); }
int& itypex() { return refint(RefITypeX); }
int& idistr() { return refint(RefIDistr); }

void clearall() {
  for (int i = 1; i <= 12; ++i) {
    ext(i) = 0.f;
    extkey(i) = 0;
  }
}

// Sets six parameters from f on as a tensor with d in the first three places and zero in the rest.
void diagonal(int f, float d) {
  for (int i = 0; i < 6; ++i) ext(f + i) = i < 3 ? d : 0.f;
}

// Numbers of the dialog's controls. A radius of 0 means that its edit window was not made.
struct Dialog {
  int id = 0;
  int model[3] = {}, type[3] = {}, distr[2] = {};
  int radius = 0;
  int edw1 = 0, crw1 = 0, buttons = 0;
  int shown[6] = {};  // the parameter (1..12) of each row, 0 hidden
};

void radio(int i, bool visible, bool on) {
  if (visible) fequestcrwopen(i, on);
  else fequestcrwclose(i);
}

void redraw(Dialog& d) {
  const int e = iext(), t = itypex();
  cmdref.IntValue(RefIExt) = e == 2 ? 2 : 1;
  // Anisotropic is hidden for the mixed type and Mixed is hidden for the anisotropic model, so the
  // two cannot be chosen together.
  for (int b = 0; b < 3; ++b) radio(d.model[b], !(b == 2 && t == 3), e == b);
  for (int b = 0; b < 3; ++b) radio(d.type[b], e != 0 && !(b == 2 && e == 2), t == b + 1);
  const bool distribution = e != 0 && (t == 1 || t == 3);
  // Type 2 and no extinction have no choice of distribution, so the option falls back to 1.
  if (!distribution) idistr() = 1;
  for (int b = 0; b < 2; ++b) radio(d.distr[b], distribution, idistr() == b + 1);
  const int rows = e == 0 ? 0 : (t == 3 ? 2 : (e == 1 ? 1 : 6));
  for (int r = 0; r < 6; ++r) {
    // Mixed shows parameter 7 and then 1. Otherwise the rows run on from the first of the block:
    // type 1 anisotropic shows 7 to 12, type 2 isotropic shows 1.
    d.shown[r] = r >= rows ? 0 : (t == 3 ? (r == 0 ? 7 : 1) : first(t) + r);
    if (d.shown[r] != 0) em40openparrow(d.id, d.edw1 + r, d.crw1 + r, KiExtFirst + d.shown[r] - 1);
    else em40closeparrow(d.edw1 + r, d.crw1 + r);
  }
}

// Carries the strength of the extinction over between the isotropic and anisotropic models, and
// sets the keys to match the parameters in use.
void choosemodel(int to) {
  const int from = iext(), t = itypex(), f = first(t);
  if (to == from) return;
  if (to == 0) {
    clearall();
    itypex() = 1;
    idistr() = 1;
  } else if (to == 1) {
    float x = 0.01f;
    if (from == 2) {
      // The mean of the diagonal is turned back into one value, inverted for type 2: 0.0004 for
      // type 1 and 2500 for type 2 both give 0.02. A mean that is not positive gives 0.01. It must
      // be read before diagonal clears the block.
      const float v = (ext(f) + ext(f + 1) + ext(f + 2)) / 3.f;
      x = v > 0.f ? std::sqrt(v) : 0.01f;
      if (v > 0.f && t == 2) x = 1.f / x;
    }
    diagonal(f, 0.f);
    ext(f) = x;
    for (int i = 1; i <= 12; ++i) extkey(i) = 0;
    extkey(f) = 1;
  } else {
    float x = 0.01f;
    if (from == 1) {
      // The reverse way: 0.02 becomes 0.0004, or 2500 for type 2. The lower limit of 0.01 also
      // keeps the inversion away from division by zero.
      x = ext(f) > 0.01f ? ext(f) : 0.01f;
      x *= x;
    }
    if (t == 2) x = 1.f / x;
    diagonal(f, x);
    for (int i = 0; i < 6; ++i) extkey(f + i) = 1;
  }
  iext() = to;
}

void choosetype(int to) {
  const int from = itypex();
  if (to == from) return;
  int f = first(to);
  // Going to mixed keeps the parameter of the old type and starts the missing one: from type 1,
  // parameter 7 stays and 1 gets 0.01 with its key set. Other changes clear both blocks first.
  if (to == 3) f = from == 1 ? 1 : 7;
  else clearall();
  if (iext() == 1) {
    ext(f) = 0.01f;
    extkey(f) = 1;
  } else if (iext() == 2) {
    diagonal(f, to == 2 ? 100.f : 0.01f);
    for (int i = 0; i < 6; ++i) extkey(f + i) = 1;
  }
  itypex() = to;
}

// Puts starting values into the stored parameters and the shown rows, leaving the keys alone. The
// anisotropic start is the square of 0.01, and its reciprocal for type 2.
void resetvalues(const Dialog& d) {
  const int t = itypex(), f = first(t);
  for (int i = 1; i <= 12; ++i) ext(i) = 0.f;
  if (iext() == 1) {
    ext(f) = 0.01f;
    if (t == 3) ext(7) = 0.01f;
  } else if (iext() == 2) {
    diagonal(f, t == 2 ? 10000.f : 0.0001f);
  }
  for (int r = 0; r < 6; ++r)
    if (d.shown[r] != 0) fequestrealedwopen(d.edw1 + r, ext(d.shown[r]), false, false);
}

int radiobox(int id, float x, int line, const char* label, int check, int group) {
  fequestcrwmake(id, x + defsize.CrwXd + 3.f, line, x, line, label, "L", defsize.CrwXd, defsize.CrwYd, check, group);
  return cross.CrwLastMade;
}

}  // namespace

void em40extinction(int& ich) {
  Dialog d;
  d.id = nextquestid();
  fequestcreate(d.id, -1.f, -1.f, Width, 0, 6, "Edit extinction parameters", 0, colors.ColorLightGray, 0,
                em40oklock());
  const char* models[3] = {"%None", "%Isotropic", "%Anisotropic"};
  const char* types[3] = {"Type %1", "Type %2", "%Mixed"};
  const char* distributions[2] = {"%Gaussian", "%Lorentzian"};
  for (int b = 0; b < 3; ++b) d.model[b] = radiobox(d.id, 5.f, b + 1, models[b], 1, 1);
  for (int b = 0; b < 3; ++b) d.type[b] = radiobox(d.id, 80.f, b + 1, types[b], 1, 2);
  // The distribution buttons have no branch in the event loop; their state is read at Ok.
  for (int b = 0; b < 2; ++b) d.distr[b] = radiobox(d.id, 155.f, b + 1, distributions[b], 0, 3);
  // The radius is offered only when M91PathValues is 0; otherwise d.radius stays 0 and Ok leaves
  // the option unchanged.
  if (units.M91PathValues == 0) {
    const float xe = Width - 35.f;
    const char* label = "Ra%dius [mm]";
    fequestedwmake(d.id, xe - 3.f - fetxlengthunder(label), 3, xe, 3, label, "L", 30.f, defsize.EdwYd, 0);
    d.radius = edw.EdwLastMade;
    fequestrealedwopen(d.radius, refreal(RefRadius), false, false);
  }
  const float s = ((Width - 42.f) - (Width - 121.f) / 3.f) / 2.f;
  const float xe3 = Width - 42.f - defsize.CheckXd;
  for (int r = 0; r < 6; ++r) {
    const int col = r % 3;
    int e = 0, b = 0;
    em40makeparrow(d.id, 8.f + col * s, xe3 - (2 - col) * s, 4 + r / 3, KiExtFirst + r, e, b);
    if (r == 0) {
      d.edw1 = e;
      d.crw1 = b;
    }
  }
  // The three buttons are numbered in sequence from d.buttons: refine all, fix all, reset.
  em40makekeybuttons(d.id, Width, 6, "%Fix all", d.buttons);
  redraw(d);
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    int model = -1, type = -1;
    for (int b = 0; b < 3; ++b) {
      if (event.CheckType == kEventCheckBox && event.CheckNumber == d.model[b]) model = b;
      if (event.CheckType == kEventCheckBox && event.CheckNumber == d.type[b]) type = b + 1;
    }
    if (model >= 0 || type > 0) {
      if (model >= 0) choosemodel(model);
      else choosetype(type);
      redraw(d);
      eventdone();
    } else if (event.CheckType == kEventButton && (event.CheckNumber == d.buttons || event.CheckNumber == d.buttons + 1)) {
      // Hidden rows are passed over, since opening their boxes would make them visible.
      for (int r = 0; r < 6; ++r)
        if (d.shown[r] != 0) fequestcrwopen(d.crw1 + r, event.CheckNumber == d.buttons);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventButton && event.CheckNumber == d.buttons + 2) {
      resetvalues(d);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // When the distribution buttons are hidden, the value 1 set by redraw stands.
    if (crwstatequest(d.distr[0]) == 1) idistr() = crwlogicquest(d.distr[1]) ? 2 : 1;
    if (d.radius != 0) fequestrealfromedw(d.radius, refreal(RefRadius));
    // Rows are stored one by one because their parameters need not be neighbours, as with 7 and 1
    // for the mixed type.
    for (int r = 0; r < 6; ++r)
      if (d.shown[r] != 0) feupdateparamandkeys(d.edw1 + r, d.crw1 + r, &ext(d.shown[r]), &extkey(d.shown[r]), 1);
  }
  fequestremove(d.id);
}

}  // namespace vorn
