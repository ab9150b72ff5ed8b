/*
 * Runs the powder options dialog as a set of cards that edit the shared blocks in memory. The
 * model is read first, pwdoptionsstate is filled with the starting choices, and the cards are
 * built, which records the numbers of their controls in that state. An event loop then refreshes
 * the current card, waits, and hands the event to that card's handler. Many typed values stay in
 * their windows until Ok, so the pages are read back before the cards are destroyed. Leaving with
 * a non-zero ich skips that reading.
 */
#include "powder/pwdoptions.h"

#include <memory>
#include <string>

#include "crystal/symmetry/comsym.h"
#include "crystal/model/commen.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "crystal/model/atomy.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/feprepnilistek.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

// Holds the state of one run of the dialog. It is reset before the pages are made, so a control
// number of 0 means that the control was not made in this run.
PwdOptionsState pwdoptionsstate;

// Gives a reference, so callers can set the key through it. Some pages also pass the address of
// item 1 as the start of a run of keys.
int& pwdoptionskey(int start, int i) { return keys.Key(pwdparameterkey(start, i, metrics.KPhase)); }

namespace {

void clearevent() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

// Page numbers are known once the cards are made; a number that matches none of them refreshes
// nothing.
void refresh(int page) {
  const PwdOptionsState& s = pwdoptionsstate;
  if (page == s.PageBasic) pwdoptionsbasicrefresh();
  else if (page == s.PageCell) pwdoptionscellrefresh();
  else if (page == s.PageProfile) pwdoptionsprofilerefresh();
  else if (page == s.PageAsym) pwdoptionsasymrefresh();
  else if (page == s.PageSample) pwdoptionssamplerefresh();
  else if (page == s.PageCorr) pwdoptionscorrrefresh();
}

// Reads every page back, each made current first.
void readpages(int& ich) {
  // A failure on the Basic page sets ich but does not stop the reading of the later pages.
  const PwdOptionsState& s = pwdoptionsstate;
  // Turns a quest number into a card position counted from 1: with a first card of 20, quest 22 is
  // card 3.
  feprepnilistek(s.PageBasic - kart.KartFirstId + 1);
  pwdoptionsbasicok(ich);
  feprepnilistek(s.PageCell - kart.KartFirstId + 1);
  pwdoptionscellok();
  feprepnilistek(s.PageProfile - kart.KartFirstId + 1);
  pwdoptionsprofileok();
  feprepnilistek(s.PageAsym - kart.KartFirstId + 1);
  pwdoptionsasymok();
  feprepnilistek(s.PageSample - kart.KartFirstId + 1);
  pwdoptionssampleok();
  feprepnilistek(s.PageCorr - kart.KartFirstId + 1);
  pwdoptionscorrok();
  // Comes last, when the values of the pages are already in the shared blocks.
  savephase();
}

}  // namespace

void pwdoptions(int& ich) {
  ich = 0;
  pwdc.SkipSideFile = 1;
  units.ErrFlag = 0;
  iom40(0, 0);
  if (units.ErrFlag <= 0 && commen.ICommen > 0) {
    // The flag left by iom40 is put back after comsym, so the tests below judge the reading itself
    // and its -1 is still recognised.
    const int flag = units.ErrFlag;
    comsym(metrics.KPhase, 0);
    units.ErrFlag = flag;
  }
  // The value -1 is the one error that can be mended here, by correcting the atom names; other
  // non-zero values end the call with ich 1.
  if (units.ErrFlag == -1) {
    crlbcorrectatomnames(ich);
    if (ich != 0) {
      units.ErrFlag = 1;
      return;
    }
    units.ErrFlag = 0;
  }
  if (units.ErrFlag != 0) {
    ich = 1;
    return;
  }
  // Must come before the cards are made, because making them stores control numbers in this state.
  pwdoptionsstate = PwdOptionsState{};
  PwdOptionsState& s = pwdoptionsstate;
  // Electrons (3) stay what they are unless a radio is chosen.
  s.RadType = atomy.Radiation >= 1 && atomy.Radiation <= 3 ? atomy.Radiation : 1;
  // A value outside 1 to 3 falls back to 1, so that one of the choices applies.
  s.LpCode = atomy.LpFactor >= 1 && atomy.LpFactor <= 3 ? atomy.LpFactor : 1;
  // Kept as found, without the fallback used for RadType. A stored 0 gives RadType 1 but RadStart
  // 0, and the Basic page then sees a changed type at Ok.
  s.RadStart = atomy.Radiation;
  s.Lam1Start = atomy.KAlpha1;
  std::string title = "Powder options";
  if (metrics.NPhase > 1) title += " for phase : " + tofield(metrics.PhaseName(metrics.KPhase), 8);
  fekartcreate(-1.f, -1.f, 230.f, 13, title, 0, 0);
  if (units.ErrFlag != 0) {
    ich = 1;
    return;
  }
  struct Page {
    const char* title;
    int* slot;
    void (*make)(int);
  };
  // The order here is the order of the cards; the slot lets the loop below store each quest number
  // in the shared state.
  const Page pages[] = {{"Basic", &s.PageBasic, pwdoptionsbasicmake},
                        {"Cell", &s.PageCell, pwdoptionscellmake},
                        {"Profile", &s.PageProfile, pwdoptionsprofilemake},
                        {"Asymmetry", &s.PageAsym, pwdoptionsasymmake},
                        {"Sample", &s.PageSample, pwdoptionssamplemake},
                        {"Corrections", &s.PageCorr, pwdoptionscorrmake}};
  for (const Page& p : pages) {
    fecreatelistek(p.title, 0);
    *p.slot = kart.KartLastId;
    // The slot is filled before this call because a page may use its own number while it is being
    // made, as the asymmetry headings do.
    p.make(*p.slot);
  }
  fecompletekart(1);

  // Zero for the first wait and 1 for the later ones.
  int flag = 0;
  bool dorefresh = true;
  for (;;) {
    if (dorefresh) refresh(kart.KartId);
    dorefresh = true;
    int id = kart.KartId;
    fequestevent(id, flag, ich);
    flag = 1;
    // Taken after the wait, so the handler is chosen by the card that is current when the event
    // arrives.
    const int page = kart.KartId;
    const int type = event.CheckType;
    if (type == kCheckEnded || event.CheckNumber == 0) {
      // Reading back may itself set ich, so a run ended with Ok can still return a failure.
      if (ich == 0) readpages(ich);
      break;
    }
    if (type == kEventCheckBox) {
      if (page == s.PageBasic) pwdoptionsbasiccheck();
      else if (page == s.PageCell) pwdoptionscellcheck();
      else if (page == s.PageProfile) pwdoptionsprofilecheck();
      else if (page == s.PageAsym) pwdoptionsasymcheck();
      else if (page == s.PageSample) pwdoptionssamplecheck();
      else nebylosetren();
      clearevent();
    } else if (type == kEventButton) {
      // The dialogs a button opens use the event words themselves.
      const int pressed = event.CheckNumber;
      if (page == s.PageBasic) pwdoptionsbasicbutton();
      else if (page == s.PageProfile) pwdoptionsprofilebutton();
      else if (page == s.PageCorr) pwdoptionscorrbutton();
      else nebylosetren();
      // The pressed button is opened again provided its card is still current.
      if (pressed > 0 && kart.KartId == page) fequestbuttonopen(pressed, 1);
      clearevent();
    } else if (type == kEventEditWindow) {
      // The event that moved the focus is acted on when the loop goes on.
      if (page == s.PageAsym) {
        // Refresh stays on here because a new number of terms opens or closes parameter rows; the
        // Sample and Corrections cases below switch it off.
        pwdoptionsasymedit();
      } else if (page == s.PageSample) {
        pwdoptionssampleedit();
        dorefresh = false;
      } else if (page == s.PageCorr) {
        pwdoptionscorredit();
        dorefresh = false;
      } else {
        nebylosetren();
        dorefresh = false;
      }
    } else {
      nebylosetren();
      clearevent();
      dorefresh = false;
    }
  }
  fedestroykart();
  if (commen.ICommen > 0) {
    // The file read again takes back the supercell symmetry; the Basic page's edits stay.
    const auto edited = std::make_unique<Atomy>(atomy);
    iom50(0, 0);
    // With a non-zero ich the block stays as iom50 has just read it, and the edits are dropped.
    if (ich == 0) atomy = *edited;
  }
  restorephase(metrics.KPhaseBasic);
}

}  // namespace vorn
