// The dialog "Averaging parameters".
#include <algorithm>
#include <string>

#include "datred/reflfile/em9average.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// The Kuma point detector measures some reflections more than once.
constexpr int KumaPointDetector = 8;

// Numbers of the boxes and edit windows, filled in as the controls are made. A number still 0
// means the control was not made, which can happen to centro and multi; their use is therefore
// guarded by centrobox and multi.
struct AveDialog {
  int slow = 0, fast = 0, full = 0, cull = 0, centro = 0, sigma = 0, multi = 0;  // first box of each
  int printw = 0, cullw = 0;  // edit windows
  // Slowest index, 1 to 3, as it was before the click being handled. The event gives just the new
  // box, so the old position has to be kept here.
  int slowindex = 3;

  // The fastest-index button at the slowest index stays out of reach.
  void lockfast(int at, int previous) {
    // The box freed by the old slowest index opens unticked. previous is 0 on the first call, when
    // the three boxes have just been opened and none has to be freed.
    if (previous > 0) fequestcrwopen(fast + previous - 1, false);
    fequestcrwclose(fast + at - 1);
  }
  // The focus goes back to the first open edit window.
  void focus() const {
    // State 1 is an open edit window. Its absolute number counts from EdwFr, so w = 2 gives EdwFr
    // + 1. With both windows closed the three event fields are zeroed.
    for (int w : {printw, cullw}) {
      if (edwstatequest(w) != 1) continue;
      event.EventType = kEventEditWindow;
      event.EventNumber = w;
      event.EventNumberAbs = edw.EdwFr + w - 1;
      return;
    }
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  }
};

// Position, counted from 1, of the first ticked box among n consecutive ones, or the value
// otherwise when none is ticked. With first = 4 and box 6 ticked the result is 3.
int ticked(int first, int n, int otherwise) {
  for (int i = 0; i < n; ++i)
    if (crwlogicquest(first + i)) return i + 1;
  return otherwise;
}

}  // namespace

// Builds the questionnaire, opens its controls with the values of em9avepar, runs the event loop
// and reads the remaining controls on Ok. The two index choices are stored already inside the
// loop, because a change of the slowest index is judged by the current fastest one.
void em9averagedialog(bool centrobox, bool& centroticked, int& ich) {
  Em9avepar& p = em9avepar;
  centroticked = false;
  ich = 0;
  if (!baskeys.GraphicsOn) return;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 215.f, 0, 12, "Averaging parameters", 0, colors.ColorLightGray, 0, 0);
  AveDialog d;
  const char* const hkl[3] = {"h", "k", "l"};
  // The buttons start to the right of the longer label, so that both rows line up whatever the
  // text width.
  const float xr = 5.f + std::max(fetxlength("The slowest varying index"), fetxlength("The fastest varying index")) + 10.f;
  for (int line = 2; line <= 3; ++line) {
    fequestlabelmake(id, 5.f, line, line == 2 ? "The slowest varying index" : "The fastest varying index", "L");
    for (int i = 0; i < 3; ++i) {
      const float xb = xr + 25.f * i;
      // The last argument ties buttons into a group, 1 and 2 here, 3 and 4 below; 0 leaves a box
      // independent. The argument before it is 1 for the boxes handled in the event loop and 0 for
      // those read after it.
      fequestcrwmake(id, xb + defsize.CrwXd + 3.f, line, xb, line, hkl[i], "L", defsize.CrwXd, defsize.CrwYd, 1,
                     line - 1);
      if (i == 0) (line == 2 ? d.slow : d.fast) = cross.CrwLastMade;
    }
  }
  fequestlinemake(id, 4);
  const float xc = 5.f, xcl = xc + defsize.CheckXd + 3.f;
  fequestcrwmake(id, xcl, 5, xc, 5, "%Full print", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  d.full = cross.CrwLastMade;
  fequestcrwmake(id, xcl + 70.f, 5, xc + 70.f, 5, "Apply c%ulling", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  // Relies on boxes being numbered in the order they are made; another box made between these two
  // would break it. centro and cullw are derived in the same way.
  d.cull = d.full + 1;
  if (centrobox) {
    fequestcrwmake(id, xcl + 140.f, 5, xc + 140.f, 5, "Add ce%nter of symmetry", "L", defsize.CheckXd,
                   defsize.CheckYd, 0, 0);
    d.centro = d.cull + 1;
  }
  const char* const level = "Reflections |I-I(ave)|>";
  const float xe = 5.f + fetxlength(level) + 5.f, we = 40.f;
  fequestlabelmake(id, 5.f, 6, level, "L");
  fequestedwmake(id, xe + we + 3.f, 6, xe, 6, "*sig(I(ave)) will be %printed", "L", we, defsize.EdwYd, 0);
  d.printw = edw.EdwLastMade;
  fequestlabelmake(id, 5.f, 7, level, "L");
  fequestedwmake(id, xe + we + 3.f, 7, xe, 7, "*sig(I(ave)) will be %culled", "L", we, defsize.EdwYd, 0);
  d.cullw = d.printw + 1;
  fequestlinemake(id, 8);
  fequestlabelmake(id, 5.f, 9, "Sigma(I(ave)) from:", "L");
  const char* const sigmas[3] = {"P%oisson", "%Equivalents", "%Maximum"};
  for (int i = 0; i < 3; ++i) {
    fequestcrwmake(id, xc + defsize.CrwXd + 3.f, 10 + i, xc, 10 + i, sigmas[i], "L", defsize.CrwXd, defsize.CrwYd, 0,
                   3);
    if (i == 0) d.sigma = cross.CrwLastMade;
  }
  const bool multi = m94info.difcode == KumaPointDetector;
  if (multi) {
    const float xm = 112.5f;
    fequestlabelmake(id, xm, 9, "Multiply measured reflections:", "L");
    const char* const uses[3] = {"use %all", "use f%irst", "use %last"};
    for (int i = 0; i < 3; ++i) {
      fequestcrwmake(id, xm + defsize.CrwXd + 3.f, 10 + i, xm, 10 + i, uses[i], "L", defsize.CrwXd, defsize.CrwYd, 0,
                     4);
      if (i == 0) d.multi = cross.CrwLastMade;
    }
  }

  for (int i = 0; i < 3; ++i) {
    fequestcrwopen(d.slow + i, i + 1 == p.AveSlowIndex);
    fequestcrwopen(d.fast + i, i + 1 == p.AveFastIndex);
    fequestcrwopen(d.sigma + i, i + 1 == p.AveSigmaMode);
    if (multi) fequestcrwopen(d.multi + i, i + 1 == p.AveMultiMode);
  }
  d.slowindex = p.AveSlowIndex;
  // Has to follow the loop above, which opens all three fastest-index boxes, the forbidden one
  // included.
  d.lockfast(p.AveSlowIndex, 0);
  fequestcrwopen(d.full, p.AvePrintLevel < 0.f);
  fequestcrwopen(d.cull, p.AveCullLevel > 0.f);
  if (centrobox) fequestcrwopen(d.centro, false);
  // A negative level means full print and leaves the window closed, while 0 opens it showing 0.
  // The culling window needs a level above 0.
  if (p.AvePrintLevel >= 0.f) fequestrealedwopen(d.printw, p.AvePrintLevel, false, false);
  if (p.AveCullLevel > 0.f) fequestrealedwopen(d.cullw, p.AveCullLevel, false, false);

  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    if (event.CheckType == kEventCheckBox && c >= d.slow && c < d.slow + 3) {
      const int s = c - d.slow + 1, previous = d.slowindex;
      if (s != previous) {
        // Example: slowest l (3), fastest h (1), click on slowest h. lockfast opens the fastest l
        // and closes h; since the fastest index was h it moves to l, and the two have changed
        // places. lockfast must run first, as the box to be ticked is closed until then.
        d.lockfast(s, previous);
        if (p.AveFastIndex == s) {
          fequestcrwon(d.fast + previous - 1);
          p.AveFastIndex = previous;
        }
        d.slowindex = s;
        p.AveSlowIndex = s;
      }
    } else if (event.CheckType == kEventCheckBox && c >= d.fast && c < d.fast + 3) {
      p.AveFastIndex = c - d.fast + 1;
    } else if (event.CheckType == kEventCheckBox && c == d.full) {
      if (crwlogicquest(d.full)) {
        // The typed value is saved before the window closes, so that unticking the box can bring
        // it back.
        if (edwstatequest(d.printw) == 1) fequestrealfromedw(d.printw, p.PrintRemembered);
        fequestedwclose(d.printw);
        p.AvePrintLevel = -1.f;
      } else {
        p.AvePrintLevel = p.PrintRemembered;
        fequestrealedwopen(d.printw, p.AvePrintLevel, false, false);
      }
    } else if (event.CheckType == kEventCheckBox && c == d.cull) {
      if (crwlogicquest(d.cull)) {
        // Ticking opens the window here, the reverse of full print. Unticking remembers the typed
        // level and stores -1, which means no culling.
        fequestrealedwopen(d.cullw, p.CullRemembered, false, false);
        p.AveCullLevel = p.CullRemembered;
      } else {
        if (edwstatequest(d.cullw) == 1) fequestrealfromedw(d.cullw, p.CullRemembered);
        fequestedwclose(d.cullw);
        p.AveCullLevel = -1.f;
      }
    } else {
      // Events not handled above skip focus(), so they do not move the focus.
      nebylosetren();
      continue;
    }
    d.focus();
  }
  if (ich == 0) {
    // A closed window is not read; its level already has the value that keeps it closed.
    if (edwstatequest(d.printw) == 1) fequestrealfromedw(d.printw, p.AvePrintLevel);
    if (edwstatequest(d.cullw) == 1) fequestrealfromedw(d.cullw, p.AveCullLevel);
    p.AveSlowIndex = d.slowindex;
    p.AveFastIndex = ticked(d.fast, 3, p.AveFastIndex);
    p.AveSigmaMode = ticked(d.sigma, 3, p.AveSigmaMode);
    if (multi) p.AveMultiMode = ticked(d.multi, 3, p.AveMultiMode);
    // centro is 0 when the box was not offered, so centrobox has to be tested first.
    centroticked = centrobox && crwlogicquest(d.centro);
  }
  fequestremove(id);
}

}  // namespace vorn
