/*
 * Runs the dialog that edits the profile-check options held in prfr. The check boxes decide which
 * number fields are open, and the event loop opens, closes and focuses fields as the boxes change.
 * Nothing reaches prfr until the loop has ended with ich 0, so the loop can reopen fields from the
 * stored values.
 */
#include "datred/m95edit/prfoptions.h"

#include "files/reflfiles/prfr.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

int box(int id, int line, const char* label) {
  fequestcrwmake(id, 15.f, line, 5.f, line, label, "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  return cross.CrwLastMade;
}

int field(int id, int line, const char* label) {
  fequestedwmake(id, 55.f, line, 15.f, line, label, "L", 35.f, defsize.EdwYd, 0);
  return edw.EdwLastMade;
}

bool isopen(int i) { return edwstatequest(i) == 1; }

// The dialog-local edit window i takes the input focus when the loop resumes.
void focus(int i) {
  event.EventType = kEventEditWindow;
  event.EventNumber = i;
  // Edit windows are numbered from 1 within a dialog, so the absolute number is the dialog's first
  // one plus i - 1: with EdwFr 21, field 3 is 23.
  event.EventNumberAbs = edw.EdwFr + i - 1;
}

}  // namespace

void prfoptions() {
  Prfr& p = prfr;
  int id = nextquestid();
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 180.f, 0, 8, "Profile drawing option", 0, colors.ColorLightGray, 0, 0);
  // The returned numbers are kept because the loop identifies the pressed box by comparing them
  // with event.CheckNumber.
  const int split = box(id, 1, "check reflections for %splitting");
  const int broad = box(id, 2, "check reflections for %broadering");
  const int background = field(id, 3, "back%ground/scan length ratio");
  const int peak = field(id, 4, "%peak/scan length ratio");
  const int level = field(id, 5, "s%ignificant level for peak");
  const int shift = box(id, 6, "check reflections for %displacement");
  const int omega = field(id, 7, "maximal %omega difference");
  const int suspect = box(id, 8, "Next/Back concerns only \"s%uspect\" reflections");
  fequestcrwopen(split, p.PrfCheckSplit);
  fequestcrwopen(broad, p.PrfCheckBroad);
  fequestcrwopen(shift, p.PrfCheckShift);
  fequestcrwopen(suspect, p.PrfSuspectOnly);
  if (p.PrfCheckBroad) fequestrealedwopen(peak, p.PrfPeakRatio, false, true);
  // Splitting and broadening share the background ratio and the level; the peak ratio belongs to
  // broadening alone.
  if (p.PrfCheckSplit || p.PrfCheckBroad) {
    fequestrealedwopen(background, p.PrfBkgRatio, false, true);
    fequestrealedwopen(level, p.PrfSigLevel, false, false);
  }
  if (p.PrfCheckShift) fequestrealedwopen(omega, p.PrfMaxDOmega, false, false);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType != kEventCheckBox) {
      nebylosetren();
      continue;
    }
    // The check-box event is used up here, before focus() may put a new one in its place.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (event.CheckNumber == shift) {
      if (crwlogicquest(shift)) {
        fequestrealedwopen(omega, p.PrfMaxDOmega, false, false);
        focus(omega);
      } else {
        fequestedwclose(omega);
      }
      continue;
    }
    const bool b = crwlogicquest(broad);
    // The isopen tests keep a field that is already open, and what was typed in it, from being
    // reopened with the stored value.
    if (b && !isopen(peak)) fequestrealedwopen(peak, p.PrfPeakRatio, false, true);
    if (!b && isopen(peak)) fequestedwclose(peak);
    if (!crwlogicquest(split) && !b) {
      fequestedwclose(background);
      fequestedwclose(level);
    } else {
      if (!isopen(background)) fequestrealedwopen(background, p.PrfBkgRatio, false, true);
      if (!isopen(level)) fequestrealedwopen(level, p.PrfSigLevel, false, false);
      focus(background);
    }
  }
  if (ich == 0) {
    p.PrfCheckSplit = crwlogicquest(split);
    p.PrfCheckBroad = crwlogicquest(broad);
    p.PrfCheckShift = crwlogicquest(shift);
    p.PrfSuspectOnly = crwlogicquest(suspect);
    // A closed field is not read, so its value in prfr stays for the next time the check is
    // switched on.
    if (isopen(background) && isopen(level)) {
      fequestrealfromedw(background, p.PrfBkgRatio);
      fequestrealfromedw(level, p.PrfSigLevel);
      if (p.PrfCheckBroad && isopen(peak)) fequestrealfromedw(peak, p.PrfPeakRatio);
    }
    if (p.PrfCheckShift && isopen(omega)) fequestrealfromedw(omega, p.PrfMaxDOmega);
  }
  fequestremove(id);
}

}  // namespace vorn
