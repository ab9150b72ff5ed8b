/*
 * Runs two dialogs that edit long groups of an atom's parameters through one block of rows,
 * showing one order at a time. Choosing another order first writes the shown rows to the model and
 * its keys and then relabels the rows, so the model changes while the dialog is open. Both dialogs
 * therefore copy the affected values and keys beforehand and put the copy back when they end
 * without Ok.
 */
#include "editm40/parameters/em40editadp.h"

#include <algorithm>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr float Width = 270.f;

// The table is indexed from order 0, hence o + 1. Order 3 has 10 independent terms, order 4 has
// 15, order 5 has 21 and order 6 has 28.
int components(int o) { return anhk.RankComp(o + 1); }
// Key offset of the order-o terms from the atom's first key.
int offset(int o) { return em40staticsize(o - 1); }

// Callers step from the returned pointer over components(o) floats, so the terms of one atom must
// lie side by side.
float* terms(int i, int o) {
  switch (o) {
    case 3: return &cm4.C3(1, i);
    case 4: return &cm4.D4(1, i);
    case 5: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}

float rowx(int col, bool label) {
  const float s = ((Width - 42.f) - (Width - 158.f) / 4.f) / 3.f;
  return label ? 3.f + col * s : Width - 42.f - defsize.CheckXd - (3 - col) * s;
}

// Rows four to a line from line first; returns the first window and box.
void makerows(int id, int line0, int n, int k0, int& edw1, int& crw1) {
  // Just the numbers of row 1 are handed back. The others are reached as edw1 + r - 1 and crw1 + r
  // - 1, so no other window or box may be made between the rows.
  for (int r = 1; r <= n; ++r) {
    const int col = (r - 1) % 4;
    int e = 0, c = 0;
    em40makeparrow(id, rowx(col, true), rowx(col, false), line0 + (r - 1) / 4, k0 + r - 1, e, c);
    if (r == 1) {
      edw1 = e;
      crw1 = c;
    }
  }
}

int makeorder(int id, int line, int value, int lo, int hi) {
  const float xe = 0.5f * Width - 7.5f;
  fequesteudmake(id, xe - 3.f - fetxlengthunder("%Order"), line, xe, line, "%Order", "L", 15.f, defsize.EdwYd, 1);
  const int eud = edw.EdwLastMade;
  fequestintedwopen(eud, value, false);
  fequesteudopen(eud, lo, hi, 1, 0.f, 0.f, 0.f);
  return eud;
}

// Relabels the rows for a new group of n2 rows from key k (the old group had n1).
void showgroup(int id, int edw1, int crw1, int n1, int n2, int k) {
  // Running to the larger count closes what the old group leaves over: from 15 terms to 10, rows 1
  // to 10 get new keys and rows 11 to 15 are closed.
  for (int r = 1; r <= std::max(n1, n2); ++r) {
    if (r > n2) em40closeparrow(edw1 + r - 1, crw1 + r - 1);
    else em40openparrow(id, edw1 + r - 1, crw1 + r - 1, k + r - 1);
  }
}

bool keybutton(int first, int& which) {
  if (event.CheckType != kEventButton || event.CheckNumber < first || event.CheckNumber > first + 2) return false;
  which = event.CheckNumber - first;
  return true;
}

}  // namespace

void em40readnewadp(int i, int first, int nedw, int ncrw, int o, int n) {
  const int oo = o >= 3 && o <= 5 ? o : 6;
  feupdateparamandkeys(nedw, ncrw, terms(i, oo), &keys.Key(first + offset(oo)), n);
}

void em40editadp(int i, int order, int first, float y) {
  order = std::clamp(order, 3, 6);
  // The first 10 keys belong to the terms below order 3, which this dialog does not touch, so the
  // copy starts at first + 10.
  const int ncopy = anhk.RankCumul(order + 1) - 10;
  std::vector<float> saved;
  for (int o = 3; o <= order; ++o) saved.insert(saved.end(), terms(i, o), terms(i, o) + components(o));
  const std::vector<int> savedkeys(&keys.Key(first + 10), &keys.Key(first + 10) + ncopy);
  const int n = components(order);
  int id = nextquestid();
  fequestcreate(id, -1.f, y < 0.f ? -1.f : y + 5.f, Width, 0, (n - 1) / 4 + 3, "Edit ADP parameters", 0,
                colors.ColorLightGray, 0, em40oklock());
  const int eud = makeorder(id, 1, 3, 3, order);
  int edw1 = 0, crw1 = 0;
  // Rows are made for the highest order, the largest group, and those beyond the 10 of order 3
  // stay closed until a higher order is chosen.
  makerows(id, 2, n, first + 10, edw1, crw1);
  for (int r = components(3) + 1; r <= n; ++r) em40closeparrow(edw1 + r - 1, crw1 + r - 1);
  int buttons = 0;
  em40makekeybuttons(id, Width, (n - 1) / 4 + 3, "%Fix all", buttons);
  int o = 3, ich = 0, flag = 0, which = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventEditWindow && event.CheckNumber == eud) {
      int o2 = o;
      fequestintfromedw(eud, o2);
      if (o2 != o) {
        // Must come before showgroup, which puts other parameters into the same windows and would
        // lose what was typed.
        em40readnewadp(i, first, edw1, crw1, o, components(o));
        showgroup(id, edw1, crw1, components(o), components(o2), first + offset(o2));
        o = o2;
      }
    } else if (keybutton(buttons, which)) {
      if (which < 2) em40setkeyboxes(crw1, components(o), which == 0);
      else em40setvalues(edw1, components(o), 0.f);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    em40readnewadp(i, first, edw1, crw1, o, components(o));
  } else {
    std::size_t at = 0;
    for (int q = 3; q <= order; ++q)
      for (int c = 0; c < components(q); ++c) terms(i, q)[c] = saved[at++];
    std::copy(savedkeys.begin(), savedkeys.end(), &keys.Key(first + 10));
  }
  fequestremove(id);
}

void em40editmultipole(int i, int mult1, int first, float y) {
  const int k0 = first + em40staticsize(cm4.AdpType(i)) + (cm4.AdpExtra(i) != 0 ? 1 : 0);
  const int p = 2 * mult1 - 5;
  const int lines = p < 1 ? 1 : (2 * mult1 - 6) / 4 + 5;
  int id = nextquestid();
  fequestcreate(id, -1.f, y < 0.f ? -1.f : y + 5.f, Width, 0, lines, "Edit multipole parameters", 0,
                colors.ColorLightGray, 0, em40oklock());
  const int nbasic = mult1 < 3 ? 3 : 4;
  int basicedw = 0, basiccrw = 0;
  makerows(id, 1, nbasic, k0, basicedw, basiccrw);
  // Groups 0 to mult1 - 3 hold (mult1 - 2) squared populations together; for mult1 = 5 that is 1 +
  // 3 + 5 = 9. The basic rows need no copy because they are stored after Ok only.
  const int npop = std::max(mult1 - 2, 0) * std::max(mult1 - 2, 0);
  std::vector<float> saved(static_cast<std::size_t>(npop));
  for (int j = 1; j <= npop; ++j) saved[static_cast<std::size_t>(j - 1)] = cm4.MultPop(j, i);
  const std::vector<int> savedkeys(&keys.Key(k0 + 4), &keys.Key(k0 + 4) + npop);
  int eud = 0, edw1 = 0, crw1 = 0, buttons = 0;
  if (mult1 > 2) {
    fequestlinemake(id, 2);
    eud = makeorder(id, 3, 0, 0, mult1 - 3);
    makerows(id, 4, p, k0 + 4, edw1, crw1);
    for (int r = 2; r <= p; ++r) em40closeparrow(edw1 + r - 1, crw1 + r - 1);
    em40makekeybuttons(id, Width, lines, "%Fix all", buttons);
  }
  auto store = [&](int l) {
    // Group l follows the l * l populations of the lower groups: l = 2 covers populations 5 to 9
    // and keys k0 + 8 to k0 + 12.
    feupdateparamandkeys(edw1, crw1, &cm4.MultPop(l * l + 1, i), &keys.Key(k0 + 4 + l * l), 2 * l + 1);
  };
  int l = 0, ich = 0, flag = 0, which = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // eud and buttons stay 0 when mult1 is 2 or less, as the order field and the buttons are not
    // made then; the tests for > 0 skip these branches.
    if (eud > 0 && event.CheckType == kEventEditWindow && event.CheckNumber == eud) {
      int l2 = l;
      fequestintfromedw(eud, l2);
      if (l2 != l) {
        store(l);
        showgroup(id, edw1, crw1, 2 * l + 1, 2 * l2 + 1, k0 + 4 + l2 * l2);
        l = l2;
      }
    } else if (buttons > 0 && keybutton(buttons, which)) {
      if (which < 2) em40setkeyboxes(crw1, 2 * l + 1, which == 0);
      else em40setvalues(edw1, 2 * l + 1, 0.f);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // Listed in the order of keys k0 to k0 + 3; nbasic leaves KappaP out when mult1 is below 3.
    float* basic[4] = {&cm4.A0(i), &cm4.Phason(i), &cm4.Kappa(i), &cm4.KappaP(i)};
    for (int r = 0; r < nbasic; ++r) feupdateparamandkeys(basicedw + r, basiccrw + r, basic[r], &keys.Key(k0 + r), 1);
    if (mult1 > 2) store(l);
  } else {
    for (int j = 1; j <= npop; ++j) cm4.MultPop(j, i) = saved[static_cast<std::size_t>(j - 1)];
    std::copy(savedkeys.begin(), savedkeys.end(), &keys.Key(k0 + 4));
  }
  fequestremove(id);
}

}  // namespace vorn
