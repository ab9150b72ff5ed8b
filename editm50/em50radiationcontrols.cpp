/*
 * Lays out one set of radiation controls in a dialog and keeps what is open, closed or filled in
 * among them consistent. The control numbers in RadiationControls tie the later calls to the
 * dialog, so the controls have to be made first. A polarisation press settles lp and the doublet
 * box; the rules then read that box to decide on the second wave length and the ratio, so the
 * press must be handled before the rules run. The tube tables are indexed by anode number minus
 * one.
 */
#include "editm50/em50radiationcontrols.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/maths/locate.h"
#include "platform/window/drawing.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/questions/femenu.h"

namespace vorn {

namespace {

// Shown, on or off: neither removed nor closed.
bool crwopened(int i) { return crwstatequest(i) != 0 && crwstatequest(i) != 4; }

}  // namespace

// Only the first button of each group is kept; the others are reached as RadFirst or PolFirst plus
// an offset, so the buttons of a group must be made one after another with no other button between
// them. The block takes the lines top to top + 5.
RadiationControls em50radiationcontrolsmake(int id, int top, float x2, float xbox, float wbox, const char* monlabel) {
  RadiationControls c;
  const float crx = defsize.CrwXd, chx = defsize.CheckXd;
  const float x1 = 5.f;
  const char* const rad[2] = {"%X-rays", "%Neutrons"};
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, top + k, x1, top + k, rad[k], "L", crx, defsize.CrwYd, 1, 1);
    if (k == 0) c.RadFirst = cross.CrwLastMade;
  }
  const char* const pol[3] = {"Pe%rpendicular setting", "%Parallel setting", "P%olarized beam"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x2 + crx + 3.f, top + k, x2, top + k, pol[k], "L", crx, defsize.CrwYd, 1, 2);
    if (k == 0) c.PolFirst = cross.CrwLastMade;
  }
  fequestedwmake(id, xbox + wbox / 2.f, top, xbox, top + 1, monlabel, "C", wbox, defsize.EdwYd, 0);
  c.MonAngle = edw.EdwLastMade;
  fequestcrwmake(id, x1 + chx + 3.f, top + 3, x1, top + 3, "alpha1/alpha2 %doublet", "L", chx, defsize.CheckYd, 1, 0);
  c.Doublet = cross.CrwLastMade;
  fequestbuttonmake(id, x1, top + 4, fetxlength("%Targets") + 10.f, defsize.ButYd, "%Targets");
  c.Targets = but.ButtonLastMade;
  const char* const right[3] = {"Wave length #%1", "Wave length #%2", "%I(alpha2)/I(alpha1)"};
  int* const slot[3] = {&c.Lam1, &c.Lam2, &c.Ratio};
  for (int k = 0; k < 3; ++k) {
    const int line = top + 3 + k;
    fequestedwmake(id, xbox - 5.f, line, xbox, line, right[k], "R", wbox, defsize.EdwYd, 0);
    *slot[k] = edw.EdwLastMade;
  }
  return c;
}

int em50targetmenu(int targets) {
  const char* const names[NTubes] = {"Ti", "Cr", "Fe", "Co", "Cu", "Mo", "Ag"};
  const std::vector<std::string> items(names, names + NTubes);
  const int k = femenu(buttonxminquest(targets) + 3.f, buttonyminquest(targets), items, 1, NTubes, 0, 0, 2);
  // An answer outside 1..NTubes becomes 0, which a caller has to catch before using the result as
  // an anode.
  return k >= 1 && k <= NTubes ? k : 0;
}

// k must lie in 1..NTubes, as k - 1 indexes the tables. When lam1 is exactly the tabulated alpha1
// nothing is reopened, so a second length or ratio typed by hand survives choosing the same anode
// again.
void em50targetlines(const RadiationControls& c, int k, float lam1, bool doublet) {
  if (!(std::fabs(lam1 - TubeKAlpha1[k - 1]) > 0.f)) return;
  fequestrealedwopen(c.Lam1, TubeKAlpha1[k - 1], false, false);
  if (!doublet) return;
  fequestrealedwopen(c.Lam2, TubeKAlpha2[k - 1], false, false);
  fequestrealedwopen(c.Ratio, TubeKAlphaRatio[k - 1], false, false);
}

SecondLength em50radiationrules(const RadiationControls& c, int radiation, int& lp, float monangle, int& anode) {
  if (radiation == 1) {
    for (int k = 1; k <= 3; ++k) fequestcrwopen(c.PolFirst + k - 1, k == lp);
  } else {
    for (int k = 1; k <= 3; ++k) fequestcrwclose(c.PolFirst + k - 1);
    if (radiation == 2) lp = 3;
  }
  if (radiation == 1 && lp != 3) {
    // A box that is already open is left alone, or monangle would overwrite an angle the user has
    // just typed.
    if (edwstatequest(c.MonAngle) != 1) fequestrealedwopen(c.MonAngle, monangle, false, false);
    fequestbuttonopen(c.Targets, 1);
  } else {
    fequestedwclose(c.MonAngle);
    fequestbuttonclose(c.Targets);
  }
  if (crwopened(c.Doublet)) {
    float lam1 = 0.f;
    fequestrealfromedw(c.Lam1, lam1);
    anode = locateinarray(lam1, TubeKAlpha1, NTubes, 0.0001f);
    if (crwlogicquest(c.Doublet)) {
      // Already open: both values stay, even if the first wave length now belongs to another
      // anode.
      if (edwstatequest(c.Lam2) == 1) return SecondLength::Kept;
      // Without an anode the two lengths start equal: 1.2 in the first box gives 1.2 and 0.5 here.
      fequestrealedwopen(c.Lam2, anode > 0 ? TubeKAlpha2[anode - 1] : lam1, false, false);
      fequestrealedwopen(c.Ratio, anode > 0 ? TubeKAlphaRatio[anode - 1] : 0.5f, false, false);
      return SecondLength::Opened;
    }
  }
  // Reached with the doublet box closed or off; when it is closed, anode has not been touched.
  fequestedwclose(c.Lam2);
  fequestedwclose(c.Ratio);
  return SecondLength::Closed;
}

// lp keeps its old value when no button is on.
void em50polarisationpressed(const RadiationControls& c, int& lp) {
  for (int k = 1; k <= 3; ++k)
    if (crwlogicquest(c.PolFirst + k - 1)) lp = k;
  // A change between the two monochromator settings finds the box open and leaves its on or off
  // state alone.
  if (lp == 3) fequestcrwclose(c.Doublet);
  else if (!crwopened(c.Doublet)) fequestcrwopen(c.Doublet, false);
}

void em50radiationblock1() {
  // A larger count is kept, as only radiation 1 is rewritten here.
  if (atomy.NRad < 1) atomy.NRad = 1;
  atomy.RadType(1) = atomy.Radiation;
  atomy.LpFactorRad(1) = atomy.LpFactor;
  atomy.MonAngleRad(1) = atomy.MonAngle;
  atomy.Lambda(1) = atomy.LamAve;
  atomy.TubeIndex(1) = atomy.LamType;
  atomy.KAlpha1Rad(1) = atomy.KAlpha1;
  atomy.KAlpha2Rad(1) = atomy.KAlpha2;
  atomy.KAlphaR(1) = atomy.KAlphaRatio;
}

}  // namespace vorn
