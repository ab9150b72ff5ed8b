/*
 * Carries out the group commands on marked atoms: setting the multipole level, the anharmonic
 * order or the kind of ADP parameters, and deleting. The commands ask defgroup for a first and
 * last slot, put their question, then walk that span and pass over the slots that validselected
 * refuses. Atomic slots count up from 1 and molecular slots from 501, with the molecules packed
 * one after another, so a molecule's place follows from the atom counts before it. Deletion relies
 * on this packing: removeatomslot closes the gap in the records, the key vector and the counts
 * together, and zmdel then rebuilds the molecular part and saves the phase.
 */
#include "editm40/atoms/zmgroup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setmol.h"
#include "editm40/records/atsave.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/editm40.h"
#include "editm40/modulation/zmtf.h"
#include "crystal/atoms/addspec.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/questions/feyesnoall.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

// The range test comes first, so AtomSelected is never asked about a slot outside 1 to MaxAtom.
// Slots between NAtInd and 501 are refused even when marked.
bool validselected(int i) {
  if (i < 1 || i > MaxAtom || !zakl.AtomSelected(i)) return false;
  return i <= cm4.NAtInd || (i > 500 && i <= 500 + cm4.NAtMol);
}

// The start is summed afresh from molatoms at each call, so it holds only while the counts agree
// with the records. With molecules of 12 and 8 atoms, molecule 3 starts at 501 + 12 + 8 = 521.
int molfirstslot(int m) {
  int slot = 501;
  for (int k = 1; k < m; ++k) slot += molatoms(k);
  return slot;
}

// Each molecule owns the half-open range from its first slot to the next molecule's first slot, so
// one without atoms matches nothing.
int molofslot(int i) {
  int slot = 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    if (i >= slot && i < slot + molatoms(m)) return m;
    slot += molatoms(m);
  }
  return 0;
}

// The molecule, the key count and the part of j are read before the records move, because atsun
// puts the next atom into slot j. A molecular slot that belongs to no molecule leaves everything
// unchanged.
void removeatomslot(int j) {
  const bool mol = j > 500;
  const int m = mol ? molofslot(j) : 0;
  if (mol && m == 0) return;
  const int lastmol = 500 + cm4.NAtMol;
  // The key stretch of j goes with it: the records behind move down to close the key vector.
  const int cj = cm4.AtParCount(j);
  // Going upwards keeps the copy correct, since each stretch lands on keys already moved or given
  // up. If j had keys 30 to 39 and the next atom 40 to 49, that atom ends with 30 to 39 and
  // AtParFirst 30. Slots between NAtAll and 501 are skipped.
  for (int i = j + 1; i <= lastmol && cj > 0; ++i) {
    if (!(i <= cm4.NAtAll || i > 500) || cm4.AtParCount(i) <= 0) continue;
    for (int k = cm4.AtParFirst(i); k < cm4.AtParFirst(i) + cm4.AtParCount(i); ++k) {
      keys.Key(k - cj) = keys.Key(k);
      keys.Key(k) = 0;
    }
    cm4.AtParFirst(i) -= cj;
  }
  if (mol) {
    // First slot and model test are settled while the counts still include j. Model atoms stand at
    // the front of the molecule, so only a slot among the first NMolAt lowers that count as well.
    const int s = molfirstslot(m);
    const bool model = j < s + molecp.NMolAt(m);
    if (j < lastmol) atsun(j + 1, lastmol, j);
    --cm4.NAtMol;
    --cm4.NAtMolLen;
    if (molecp.MolNAtAll(m) > 0) --molecp.MolNAtAll(m);
    if (model) --molecp.NMolAt(m);
    // Only the end of the molecular key range moves here, as its start lies before the removed
    // keys. Removing an atomic slot shifts both ends.
    if (cm4.KeyMolAtLast >= cm4.KeyMolAtFirst) cm4.KeyMolAtLast -= cj;
    return;
  }
  const int p = std::clamp(cm4.AtPart(j), 1, MaxComp);
  if (j < cm4.NAtAll) atsun(j + 1, cm4.NAtAll, j);
  --cm4.NAtIndPart(p);
  --cm4.NAtIndLen;
  --cm4.NAtInd;
  --cm4.NAtAll;
  if (cm4.NAtCalc >= j) --cm4.NAtCalc;
  // NAtIndFrPhase is the number of atoms ahead of a phase, so later phases start one slot earlier.
  for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q)
    if (cm4.NAtIndFrPhase(q) > 0) --cm4.NAtIndFrPhase(q);
  // Recomputed from the atom that is now last. With no atoms left it becomes KeyAtomFirst - 1, an
  // empty range, and KeyGenFirst then falls on KeyAtomFirst.
  cm4.KeyIndLast = cm4.NAtInd > 0 ? cm4.AtParFirst(cm4.NAtInd) + cm4.AtParCount(cm4.NAtInd) - 1 : KeyAtomFirst - 1;
  cm4.KeyGenFirst = cm4.KeyIndLast + 1;
  cm4.KeyGenLast -= cj;
  if (cm4.KeyMolAtLast >= cm4.KeyMolAtFirst) {
    cm4.KeyMolAtFirst -= cj;
    cm4.KeyMolAtLast -= cj;
  }
}

namespace {

// Ok 0 or Esc 1 of a dialog whose checks are handled by act.
template <class Act>
int runloop(int id, Act act) {
  // The flag is 0 for the first call of fequestevent and 1 for the later ones.
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // The check point's own event, or the key that caused it, is used up here.
    const bool itself = event.EventType == event.CheckType && event.EventNumber == event.CheckNumber;
    act();
    if (itself || event.EventType == kEventKey) eventdone();
  }
  return ich;
}

// The group of marked atoms (defgroup), first and last slot; false and ich 1 when none is marked.
bool groupof(int& first, int& last, int atomiconly, int& ich) {
  // On success ich is not touched, so the caller has to set it itself.
  defgroup(first, last, atomiconly);
  if (first != 0) return true;
  ich = 1;
  return false;
}

}  // namespace

void zmmultgroup(int& ich) {
  int first = 0, last = 0;
  if (!groupof(first, last, 0, ich)) return;
  int level = 0;
  // Only atoms of the atomic part of the current phase decide the preset; selected molecular atoms
  // are still changed at the end.
  for (int i = cm4.NAtIndFr + 1; i <= cm4.NAtIndFr + cm4.NAtIndLen; ++i)
    if (zakl.AtomSelected(i)) level = std::max(level, cm4.MultOrder(i));
  // Levels 0 and 1 are the first two buttons, and a level from 2 up means the third button with
  // order level - 2. Level 4 gives preset 5, hence button 3 with order 2 in the field.
  const int preset = level + 1;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 100.f, 0, 3, "Multipole parameters", 0, colors.ColorLightGray, 0, 0);
  const char* labels[3] = {"n%one", "%kappa", "o%rder"};
  int crw = 0;
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, 5.f, k + 1, 40.f, k + 1, labels[k], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    if (k == 0) crw = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k + 1 == std::min(preset, 3));
  }
  fequesteudmake(id, 55.f, 3, 55.f, 3, " ", "L", 20.f, defsize.EdwYd, 0);
  const int eud = edw.EdwLastMade;
  auto openorder = [&](int order) {
    fequestintedwopen(eud, order, false);
    fequesteudopen(eud, 0, 7, 1, 0.f, 0.f, 0.f);
  };
  if (preset >= 3) openorder(level - 2);
  ich = runloop(id, [&] {
    if (event.CheckType == kEventCheckBox && event.CheckNumber >= crw && event.CheckNumber < crw + 3) {
      if (crwlogicquest(crw + 2)) {
        // A field already in state 1 is left alone, so choosing the button again does not reset
        // the number in it.
        if (edwstatequest(eud) != 1) openorder(preset >= 3 ? level - 2 : 0);
      } else {
        fequestedwclose(eud);
      }
    } else {
      nebylosetren();
    }
  });
  int newlevel = 0;
  if (ich == 0) {
    if (crwlogicquest(crw + 1)) {
      newlevel = 1;
    } else if (crwlogicquest(crw + 2)) {
      int order = 0;
      fequestintfromedw(eud, order);
      // The inverse of the preset: order 2 becomes level 4, and the clamp keeps the level within 2
      // to 9. The controls must be read before fequestremove.
      newlevel = std::clamp(order, 0, 7) + 2;
    }
  }
  fequestremove(id);
  if (ich != 0) return;
  for (int i = first; i <= last; ++i)
    if (validselected(i)) zmmult(i, newlevel);
}

void zmanh(int& ich) {
  int first = 0, last = 0;
  if (!groupof(first, last, 1, ich)) return;
  int order = -1;
  for (int i = first; i <= last; ++i) {
    if (!validselected(i)) continue;
    // The order shared by the whole group is offered; one differing atom turns the offer into 2.
    if (order < 0) order = cm4.AdpType(i);
    else if (cm4.AdpType(i) != order) order = 2;
  }
  // Type 0 has no order of its own and is offered as 2. Type 1 stays, which leaves all boxes
  // unticked.
  if (order < 1) order = 2;
  constexpr float Width = 150.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, 2, "Select anharmonic tensors to be used", 0, colors.ColorLightGray, 0, 0);
  const float x0 = Width / 2.f - 40.f;
  int crw = 0;
  for (int b = 1; b <= 5; ++b) {
    const float xc = x0 + 20.f * static_cast<float>(b - 1);
    const std::string label = "%" + std::to_string(b + 1) + nty(b + 1);
    fequestcrwmake(id, xc, 1, xc - defsize.CheckXd / 2.f, 2, label, "C", defsize.CheckXd, defsize.CheckYd, 1, 0);
    if (b == 1) crw = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, b + 1 <= order);
  }
  ich = runloop(id, [&] {
    // The ticked boxes are kept as an unbroken run from the 2nd order: a click ticks those below
    // it and clears those above. Clicking the 4th also ticks the 2nd and 3rd.
    if (event.CheckType == kEventCheckBox && event.CheckNumber >= crw && event.CheckNumber < crw + 5) {
      const int j = event.CheckNumber;
      for (int b = crw; b < crw + 5; ++b) {
        if (b < j && !crwlogicquest(b)) fequestcrwopen(b, true);
        if (b > j && crwlogicquest(b)) fequestcrwopen(b, false);
      }
    } else {
      nebylosetren();
    }
  });
  // Counts the run from the left, starting at 1: three ticked boxes give order 4, none gives 1.
  int neworder = 1;
  for (int b = crw; b < crw + 5 && crwlogicquest(b); ++b) ++neworder;
  fequestremove(id);
  if (ich != 0) return;
  for (int i = first; i <= last; ++i)
    if (validselected(i)) zmanhi(i, neworder);
}

void zmtf(int& ich) {
  int first = 0, last = 0;
  if (!groupof(first, last, 0, ich)) return;
  ich = 0;
  float sum = 0.f;
  int n = 0;
  for (int i = first; i <= last; ++i) {
    if (!validselected(i)) continue;
    // Types above 2 count as 2, so a few anharmonic atoms do not pull the mean. Types 1, 2 and 4
    // give 5/3, and the menu starts at item 2.
    sum += static_cast<float>(std::min(cm4.AdpType(i), 2));
    ++n;
  }
  if (n == 0) return;
  const float mean = sum / static_cast<float>(n);
  const int start = mean > 1.5f ? 2 : (mean > 0.5f ? 1 : 3);
  const std::vector<std::string> items = {"Isotropic ADP parameters to %harmonic ones",
                                          "Harmonic ADP parameters to %isotropic ones", "Introduce %TLS tensors",
                                          "Transform TLS tensors to in%dividual"};
  // The TLS items are open only when the group begins in the molecular part.
  const int tls = first < 501 ? 0 : 1;
  const std::vector<int> enabled = {1, 1, tls, tls};
  const int choice = femenunewat(-1.f, -1.f, items, enabled, 1, 4, start, 0, 50);
  if (choice < 1 || choice > 4) {
    ich = 1;
    return;
  }
  bool suppress = false;
  if (choice == 3) suppress = feyesno(-1.f, -1.f, "Do you want to supress individual ADP parameters", 1);
  for (int i = first; i <= last; ++i) {
    if (!validselected(i)) continue;
    // Atoms whose kind does not fit the chosen conversion are passed over, so a mixed group is
    // allowed.
    const int o = cm4.AdpType(i);
    if (choice == 1 && o == 1) zmtf12(i);
    else if (choice == 2 && o == 2) zmtf21(i);
    else if (choice == 3 && o != 0) zmtf20(i, suppress ? 1 : 0);
    else if (choice == 4 && o == 0) zmtf02(i);
  }
}

void zmdel(int& ich) {
  int first = 0, last = 0;
  if (!groupof(first, last, 0, ich)) return;
  ich = 0;
  std::vector<int> marked;
  bool all = false;
  for (int i = first; i <= last; ++i) {
    if (!validselected(i)) continue;
    int answer = 3;
    if (!all) {
      // Answer 2 keeps this atom, 3 takes it and all that follow without asking, and 4 stops the
      // questions while the atoms already accepted are still deleted.
      feyesnoall(-1.f, -1.f, "Do you want to delete atom " + std::string(usedpart(cm4.Atom(i))) + "?", 2, answer);
      if (answer == 4) break;
      if (answer == 2) continue;
      all = answer == 3;
    }
    marked.push_back(i);
  }
  if (marked.empty()) return;
  // A model atom goes with its point-group images, which are copies of it.
  std::vector<bool> drop(MaxAtom + 1, false);
  for (int i : marked) {
    drop[static_cast<std::size_t>(i)] = true;
    if (i <= 500) continue;
    const int m = molofslot(i), s = molfirstslot(m), n = molecp.NMolAt(m);
    if (m == 0 || n <= 0 || i >= s + n) continue;
    // Images repeat the model atoms in blocks of n. With s = 501, n = 4 and i = 503 the copies are
    // 507, 511 and so on to the molecule's end.
    for (int c = s + n + (i - s); c < s + molatoms(m); c += n) drop[static_cast<std::size_t>(c)] = true;
  }
  // Runs from the top down because each removal renumbers the slots above it; upwards, the
  // remaining marks would point at the wrong atoms. The name is handed to delor before the record
  // is overwritten.
  for (int i = MaxAtom; i >= 1; --i) {
    if (!drop[static_cast<std::size_t>(i)]) continue;
    cm4.AtType(i) = 0;
    delor(usedpart(cm4.Atom(i)));
    removeatomslot(i);
  }
  delmol();
  // The total is counted anew from the molecules present after delmol, ahead of setmol and
  // savephase.
  cm4.NAtMol = 0;
  for (int m = 1; m <= molecp.NMolec; ++m) cm4.NAtMol += molatoms(m);
  if (molecp.NMolec > 0) setmol(0, 0);
  savephase();
}

}  // namespace vorn
