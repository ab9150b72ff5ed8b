/*
 * Browses the scan profiles of the .m95 reflections in a full-window dialog. prfshow keeps a
 * current record and a pending action: each pass of its loop turns the action into a record
 * number, by a step or a jump dialog, and hands both to editprofile, which draws the profile and
 * leaves the next action. Unit 95 stays open for the whole loop, and findindices reads the same
 * unit. Edited profiles are written back after the unit is closed.
 */
#include "datred/m95edit/prfshow.h"

#include <algorithm>
#include <string>

#include "datred/m95edit/drupdatem95.h"
#include "datred/m95edit/editprofile.h"
#include "datred/m95edit/ioprofil.h"
#include "datred/m95edit/prfoptions.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int M95 = 95;

// The values serve as button numbers in the dialog, so they must follow the order in which prfshow
// makes the buttons and the order of Labels: Next is 4 and takes Labels[3].
enum Button { Quit = 1, Print, Save, Next, Back, Goto, Indices, Points, Cut, Reset, Options };

const char* const Labels[11] = {"%Quit",   "%Print",   "%Save", "%Next",  "%Back", "%Go to",
                                "%Indices", "Poin%ts", "%Cut",  "%Reset", "%Options"};

void setbutton(int i, bool enabled) {
  if (enabled) fequestbuttonoff(i);
  else fequestbuttondisable(i);
}

// The record of .m95 with these indices, 0 none.
int findindices(const int* ih, int n) {
  // The search starts from the beginning of the file and counts records as it reads, so it moves
  // unit 95 and leaves m95refl holding the last record read.
  unitrewind(M95);
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) return 0;
  for (int i = 1; i <= m94info.nref95; i++) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95, iend, ierr);
    if (iend != 0) break;
    // A record that cannot be read does not end the search.
    if (ierr != 0) continue;
    bool equal = true;
    for (int j = 1; j <= n; j++)
      if (m95refl.Ih95(j) != ih[j - 1]) equal = false;
    if (equal) return i;
  }
  return 0;
}

}  // namespace

void gotoref(int& irec, int nmin, int nmax, int& ich) { gotonumber("Next reflection to be drawn", irec, nmin, nmax, ich); }

void gotonumber(std::string_view title, int& irec, int nmin, int nmax, int& ich) {
  int id = nextquestid();
  // Set before the dialog exists, so that a missing dialog number counts as a cancelled jump.
  ich = 1;
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 1, title, 0, colors.ColorLightGray, 0, 0);
  fequesteudmake(id, 5.f, 1, 40.f, 1, " ", "L", 40.f, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequestintedwopen(field, irec, false);
  fequesteudopen(field, nmin, nmax, 1, 0.f, 0.f, 0.f);
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) fequestintfromedw(field, irec);
  else ich = 1;
  fequestremove(id);
}

void gotoindices(int& irec, int& ich) {
  int id = nextquestid();
  ich = 1;
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 1, "Indices of the reflection to be drawn", 1, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 20.f, 1, " ", "L", 80.f, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequeststringedwopen(field, "");
  // The clamp keeps the number of indices within ih, which has six places.
  const int n = std::clamp(modul.NDim, 3, 6);
  int found = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType != kEventButton || event.CheckNumberAbs != quest.OkButton) {
      nebylosetren();
      continue;
    }
    const int ok = event.CheckNumber;
    int ih[6] = {0, 0, 0, 0, 0, 0};
    int k = 0, bad = 0;
    // The error flag is saved because a mistyped or unknown reflection is an ordinary retry here
    // and must not leave the program in an error state.
    const int errflag = units.ErrFlag;
    sttoint(edwstringquest(field), k, ih, n, true, bad);
    if (bad == 0) found = findindices(ih, n);
    if (found > 0) {
      // Found: the Ok press goes back to the loop, which ends the dialog as confirmed.
      quest.QuestCheck(id) = 0;
      continue;
    }
    if (bad == 0) fechybne(-1.f, -1.f, "Reflecion not found, try again", "", 0, 2);
    // The dialog stays open for another try.
    units.ErrFlag = errflag;
    // Releases Ok and posts an edit-window event, so the user is back in the field for the next
    // try.
    fequestbuttonoff(ok);
    event.EventType = kEventEditWindow;
    event.EventNumber = field;
    event.EventNumberAbs = edw.EdwFr + field - 1;
  }
  if (ich == 0 && found > 0) {
    irec = found;
  } else {
    ich = 1;
  }
  fequestremove(id);
}

void prfshow() {
  Prfr& p = prfr;
  p.PrfIShown(1) = p.PrfIShown(2) = "";
  p.NPrfEd = 0;
  m95refl.IntFromPrf95 = 1;
  ioprofilforget();
  prfforget();
  const int id = nextquestid();
  if (id == 0) return;
  Worksp& w = worksp;
  fequestabscreate(id, 0.f, 0.f, w.XMaxBasWin, w.YMaxBasWin, " ", 0, colors.ColorLightGray, -1, -1);
  femakegrwin(0.f, 40.f, 14.f, 0.f);
  febottominfo("#prazdno#");
  femakeacwin(25.f, 10.f, 15.f, 14.f);
  p.PrfTextX(1) = w.XMinAcWin;
  p.PrfTextX(2) = w.XMaxAcWin;
  p.PrfMsgX = w.XCenAcWin;
  p.PrfTextY = w.YMinBasWin + w.YBottomText;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) w.PlotMatrix(i, j) = i == j ? 1.f : 0.f;
  const std::string m95 = structurebase() + ".m95";
  if (unitopen(M95, m95, UnitForm::Formatted, "old") != UnitOk) {
    fechybne(-1.f, -1.f, "the file \"" + m95 + "\"", "cannot be open", 0, 2);
    fequestremove(id);
    unitclose(M95);
    return;
  }
  // The buttons stand in the strip right of the graph window with a margin of 4 on both sides: for
  // a strip from 560 to 600, x is 564 and the width 32.
  const float x = w.XMaxGrWin + 4.f, width = w.XMaxBasWin - w.XMaxGrWin - 8.f;
  float y = w.YMaxGrWin - 30.f;
  for (int i = 1; i <= 11; i++) {
    fequestabsbuttonmake(id, x, y, width, defsize.ButYd, Labels[i - 1]);
    fequestbuttonopen(but.ButtonLastMade, 1);
    // The wider step after Save, Indices and Reset splits the column into four groups.
    y -= i == Save || i == Indices || i == Reset ? 15.f : 10.f;
  }
  // PageUp and PageDown step the reflections as Back and Next do.
  fequestpagebuttons(id, Back, Next);
  fecleargrwin();
  prfoptions();
  const int nref = m94info.nref95;
  // Record 0 with a pending Next makes the first pass step to record 1.
  int irec = 0, action = Next;
  for (;;) {
    int jump = 0;
    const int remembered = irec;
    bool wait = false;
    if (action == Quit) {
      fequestbuttonoff(Quit);
      break;
    }
    if (action == Next || action == Back) {
      const bool end = action == Next ? irec >= nref : irec <= 1;
      if (end) {
        // -1 matches no button, so editprofile is called without a step or jump pending.
        action = -1;
        wait = true;
        // Skipping ran to the end: the record follows the profile on the screen again, so
        // that an edit changes the profile that is shown.
        const int drawn = prfdrawn();
        // If Next skipped from profile 12 on the screen to record 50 without drawing another, irec
        // goes back to 12 and that profile is loaded again.
        if (drawn > 0 && drawn != irec) {
          irec = drawn;
          loadprofile(irec);
          const int n = std::clamp(p.NPrf, 0, MaxPrf);
          if (n > 0) p.prf(n, 0) = p.PrfLimB(2);
        }
      } else {
        irec += action == Next ? 1 : -1;
      }
    } else if (action == Goto) {
      gotoref(irec, 1, nref, jump);
    } else if (action == Indices) {
      gotoindices(irec, jump);
    } else if (action == Options) {
      prfoptions();
    }
    // After a cancelled jump the old record is kept. Next is set below the stepping code, so irec
    // does not advance in this pass.
    if (!wait && jump != 0) {
      fequestbuttonoff(action);
      irec = remembered;
      action = Next;
    }
    // Set after steps and jumps have settled irec: at record 1 Back is disabled, at record nref
    // Next is.
    setbutton(Next, irec < nref);
    setbutton(Back, irec > 1);
    // The action left here drives the next pass; Quit is the one way out of the loop.
    editprofile(irec, action);
  }
  for (int r = 1; r <= 2; r++) {
    // Text still on the screen is overwritten with the same number of blanks.
    if (p.PrfIShown(r).empty()) continue;
    ferewritestring(0, p.PrfTextX(r), p.PrfTextY, p.PrfIShown(r), std::string(p.PrfIShown(r).size(), ' '), "C",
                    colors.ColorLightGray, colors.ColorBlack);
    p.PrfIShown(r) = "";
  }
  fequestremove(id);
  unitclose(M95);
  // NPrfEd was zeroed at the start, so an unedited session leaves .m95 as it was.
  if (p.NPrfEd > 0) drupdatem95();
  ioprofilforget();
}

}  // namespace vorn
