/*
 * Runs the absorption dialog from its opening to the finished correction. The event loop in
 * abskvse writes formula, grid and cross sections straight into the shared blocks, while Dialog
 * tracks which windows are open; the radius and a typed mu are read only after OK. Esc puts the
 * saved blocks back. After OK, mu is settled from the formula or the typed value, abskor rewrites
 * the reflection file, and only a successful run records the new kind and updates the summary
 * fragment.
 */
#include "datred/corrections/abskvse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/scattering/formula.h"
#include "datred/corrections/abskond.h"
#include "datred/corrections/abskor.h"
#include "datred/corrections/drcalcdenabs.h"
#include "datred/corrections/gauss.h"
#include "datred/corrections/grit.h"
#include "datred/corrections/readfaces.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int Fragment = 89;

// Turns the absolute number of the last window made into its 1-based number within the quest whose
// windows start at first.
int local(int last, int first) { return last - first + 1; }
std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
// Posts an event that makes edit window n the active one; n is a number within the quest, and
// EventNumberAbs is the inverse of local().
void activate(int n) {
  event.EventType = kEventEditWindow;
  event.EventNumber = n;
  event.EventNumberAbs = edw.EdwFr + n - 1;
}

// v differs from the reference r.
bool differs(float v, float r) {
  // The tolerance is relative, as the values pass through text in the edit windows: 100.002
  // against 100 is 2e-5 and differs, 100.0005 is 5e-6 and does not.
  if (v > 0.f) return std::fabs(v - r) / v > 1e-5f;
  return std::fabs(v - r) > std::fabs(v + r);
}

// A tabulated cross section with 5 - e decimals (0 to 13) in its shortest form.
std::string tabulated(float v) {
  // At most 13 decimals, because \"0.\" and 13 digits fill the 15 columns exactly.
  const int d = std::max(0, std::min(13, 5 - exponent10(v)));
  std::string s = fmt(("%15." + std::to_string(d) + "f").c_str(), v);
  zdrcnicisla(s, 1);
  // The min turns \"no character found\" into the end of the string, so a blank text gives an
  // empty result where substr would throw.
  return std::string(usedpart(s.substr(std::min(s.find_first_not_of(' '), s.size()))));
}

// The sub-dialog of the cross sections; changed is set when a value differs from its opening
// one.
void crosssections(const std::vector<float>& opening, bool& changed) {
  // XsecTab and the saved opening values have 20 places, hence the cap.
  const int n = std::min(cabs.NFormula, 20), kp = metrics.KPhase;
  if (n < 1) return;
  const int half = (n - 1) / 2;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 210.f, 0, half + 4, "Define atomic cross sections", 0, colors.ColorLightGray, 0, 0);
  const float xw = fetxlength("XX") + 3.f;
  std::vector<int> win(n);
  for (int col = 0; col < 2; col++) {
    if (col == 1 && n <= half + 1) break;
    const float x0 = col == 0 ? 5.f : 110.f;
    fequestlabelmake(id, x0 + xw + 25.f, 1, "User defined", "C");
    fequestlabelmake(id, x0 + xw + 60.f, 1, "Tabulated", "L");
  }
  for (int i = 1; i <= n; i++) {
    const int col = i <= half + 1 ? 0 : 1;
    const int line = col == 0 ? i + 1 : i - half;
    const float x0 = col == 0 ? 5.f : 110.f;
    fequestedwmake(id, x0, line, x0 + xw, line, usedpart(cabs.FormulaAt(i, kp)), "L", 50.f, defsize.EdwYd, 0);
    win[i - 1] = local(edw.EdwLastMade, edw.EdwFr);
    fequestrealedwopen(win[i - 1], m94info.AtAbs(i), false, false);
    fequestlabelmake(id, x0 + xw + 60.f, line, tabulated(XsecTab[i - 1]), "L");
  }
  fequestlabelmake(id, 105.f, half + 3, "Reset to tabulated values", "C");
  const float wb = fetxlengthunder("%Individual") + 5.f;
  fequestbuttonmake(id, 100.f - wb, half + 4, wb, defsize.ButYd, "%Individual");
  const int bind = local(but.ButtonLastMade, but.ButtonFr);
  fequestbuttonmake(id, 110.f, half + 4, wb, defsize.ButYd, "%All");
  const int ball = local(but.ButtonLastMade, but.ButtonFr);
  fequestbuttonopen(bind, 1);
  fequestbuttonopen(ball, 1);
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Clears a press that has been handled so that it is not seen again; an edit window event is
    // left as it is.
    if (event.CheckType != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (event.CheckType == kEventButton && (event.CheckNumber == bind || event.CheckNumber == ball)) {
      const bool all = event.CheckNumber == ball;
      fequestbuttonoff(event.CheckNumber);
      // %Individual resets the window that has the focus, or the first one when none has it.
      const int a = quest.QuestEdwFocus > 0 ? quest.QuestEdwFocus - edw.EdwFr + 1 : win[0];
      int firstreset = 0;
      for (int i = 1; i <= n; i++) {
        if (!all && win[i - 1] != a) continue;
        // AtAbs changes at once, not on OK; abskvse puts the opening values back as long as
        // changed is not set.
        m94info.AtAbs(i) = XsecTab[i - 1];
        fequestrealedwopen(win[i - 1], XsecTab[i - 1], false, false);
        if (firstreset == 0) firstreset = win[i - 1];
      }
      if (firstreset > 0) activate(firstreset);
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // Rebuilt from all the values: one that differs from the table is enough to set it, and
    // drcalcdenabs then stops overwriting AtAbs with tabulated values.
    m94info.AtAbsGiven = 0;
    for (int i = 1; i <= n; i++) {
      float v = 0.f;
      fequestrealfromedw(win[i - 1], v);
      m94info.AtAbs(i) = v;
      // Only ever set here, never cleared, so a change made in an earlier visit to this sub-dialog
      // still counts.
      if (differs(v, opening[i - 1])) changed = true;
      if (differs(v, XsecTab[i - 1])) m94info.AtAbsGiven = 1;
    }
  }
  fequestremove(id);
}

void densitybox(float mass, float density) {
  infow.NInfo = 3;
  infow.TextInfo(1) = tofield("Molecular weight : " + fmt("%8.2f", mass), 75);
  infow.TextInfo(2) = tofield("Calculated density =" + fmt("%7.3f", density) + " g.cm**(-3)", 75);
  std::string mu = "Absorption coefficient mi";
  // The anode is named only when a tube line is selected. Radiation 1 gets three decimals, other
  // radiation six.
  if (atomy.Radiation == 1 && atomy.LamType >= 1)
    mu += "(" + std::string(usedpart(atomy.TubeAnode(atomy.LamType))) + "-Kalfa) =" + fmt("%9.3f", m94info.mi);
  else if (atomy.Radiation == 1) mu += " =" + fmt("%9.3f", m94info.mi);
  else mu += " =" + fmt("%9.6f", m94info.mi);
  infow.TextInfo(3) = tofield(mu + " mm**-1", 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

// The fourth line of the summary fragment; nothing when the fragment cannot be opened.
void fragment(int kind) {
  openfile(Fragment, structurebase() + "_datred.tmp", "formatted", "old");
  if (units.ErrFlag != 0) {
    // The fragment is optional: its absence must not reach the caller as an error, since the
    // correction itself has succeeded.
    units.ErrFlag = 0;
    return;
  }
  std::string lines[4];
  for (std::string& l : lines) {
    // A short file gives blank lines, so the absorption line always comes out fourth.
    if (unitreadrecord(Fragment, l) != UnitOk) l.clear();
    l = l.substr(0, std::min<std::size_t>(l.size(), 80));
  }
  // Without a single record the extremes keep the starting values of the pass, 1e20 and -1; both
  // then become 1, meaning no absorption.
  if (!(zakladd.TrMin > 0.f) || !(zakladd.TrMax > 0.f)) zakladd.TrMin = zakladd.TrMax = 1.f;
  lines[3] = absorptionline(kind, m94info.mi, zakladd.TrMin, zakladd.TrMax);
  // The whole fragment is written again from the top, with the first three lines carried over and
  // \"end\" closing it.
  unitrewind(Fragment);
  for (const std::string& l : lines) unitwriterecord(Fragment, usedpart(l));
  unitwriterecord(Fragment, "end");
  unitclose(Fragment);
}

// Window numbers of the dialog together with flags for what is open at the moment. make() creates
// everything and must come first; show() then opens or closes only what differs from the flags,
// and may be called after any change of corrtype or formulamode.
struct Dialog {
  int id = 0;
  int kindradio = 0, sphere = 0, cylinder = 0, grid = 0, faces = 0;
  int muradio = 0, mu = 0, formula = 0, z = 0, density = 0, xsec = 0;
  int facesline = 0;
  float faceslabelx = 0.f;
  std::string faceslabel;
  bool group2 = false, mushown = false, formulashown = false, sphereshown = false, cylshown = false,
       gridshown = false, facesshown = false;
  int corrtype = 3, formulamode = 1;

  void showfaceslabel(bool on) {
    // The old label is removed by its exact text, which is why the text is kept: NFaces may have
    // changed since it was drawn.
    if (facesshown && !faceslabel.empty()) fequestlabelremove(id, faceslabelx, facesline, faceslabel, "L");
    faceslabel.clear();
    if (on) {
      faceslabel = "Crystal shape enclosed by " + std::to_string(plochy.NFaces) + " faces";
      fequestlabelmake(id, faceslabelx, facesline, faceslabel, "L");
    }
  }

  void make() {
    const bool remove = m94info.corrabs >= 1;
    corrtype = remove ? m94info.corrabs : 3;
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 270.f, 0, remove ? 10 : 9, "Define absorption parameters", 0,
                  colors.ColorLightGray, 0, 0);
    static const char* const kinds[4] = {"%Remove absorption correction", "Correction for %spherical sample",
                                         "Correction for c%ylindrical sample", "%Gaussian integration method"};
    const float xl = 5.f + defsize.CrwXd + 3.f;
    float widest = 0.f;
    for (const char* k : kinds) widest = std::max(widest, fetxlengthunder(k));
    const int l0 = remove ? 1 : 0;
    for (int k = 0; k < 4; k++) {
      const int line = std::max(1, l0 + k);
      fequestcrwmake(id, xl, line, 5.f, line, kinds[k], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
      if (k == 0) kindradio = local(cross.CrwLastMade, cross.CrwFr);
      if (k > 0 || remove) fequestcrwopen(kindradio + k, k == corrtype);
    }
    const float xw = xl + widest + 10.f;
    fequestedwmake(id, xw + 40.f, l0 + 1, xw, l0 + 1, "radius of the sp%here [mm]", "L", 35.f, defsize.EdwYd, 0);
    sphere = local(edw.EdwLastMade, edw.EdwFr);
    fequestedwmake(id, xw + 40.f, l0 + 2, xw, l0 + 2, "radius of the %cylinder [mm]", "L", 35.f, defsize.EdwYd, 0);
    cylinder = local(edw.EdwLastMade, edw.EdwFr);
    fequestedwmake(id, xw + 40.f, l0 + 3, xw, l0 + 3, "%integration grid", "L", 35.f, defsize.EdwYd, 1);
    grid = local(edw.EdwLastMade, edw.EdwFr);
    facesline = l0 + 4;
    const float wf = fetxlengthunder("Edit %faces") + 10.f;
    fequestbuttonmake(id, 5.f, facesline, wf, defsize.ButYd, "Edit %faces");
    faces = local(but.ButtonLastMade, but.ButtonFr);
    faceslabelx = 5.f + wf + 5.f;
    fequestlinemake(id, l0 + 5);
    const float arrow = fetxlength("=>") + 3.f;
    const char* const mutext = "D%efine absorption coeffient";
    fequestcrwmake(id, xl, l0 + 6, 5.f, l0 + 6, mutext, "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    muradio = local(cross.CrwLastMade, cross.CrwFr);
    const float xm = xl + fetxlengthunder(mutext) + 5.f;
    fequestedwmake(id, xm, l0 + 6, xm + arrow, l0 + 6, "=>", "L", 45.f, defsize.EdwYd, 0);
    mu = local(edw.EdwLastMade, edw.EdwFr);
    const char* const ftext = "%Define formula";
    // Made directly after the mu button, so its number is muradio + 1; the rest of the code relies
    // on that.
    fequestcrwmake(id, xl, l0 + 7, 5.f, l0 + 7, ftext, "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    const float xf = xl + fetxlengthunder(ftext) + 5.f, xfw = xf + arrow;
    fequestedwmake(id, xf, l0 + 7, xfw, l0 + 7, "=>", "L", 120.f, defsize.EdwYd, 1);
    formula = local(edw.EdwLastMade, edw.EdwFr);
    const char* const ztext = "Number of formula %units";
    const float xz = xfw + 120.f - 35.f;
    fequestedwmake(id, xz - 3.f - fetxlengthunder(ztext), l0 + 8, xz, l0 + 8, ztext, "L", 35.f, defsize.EdwYd, 1);
    z = local(edw.EdwLastMade, edw.EdwFr);
    const float wd = fetxlengthunder("C%alculate density") + 5.f;
    fequestbuttonmake(id, xfw + 130.f, l0 + 7, wd, defsize.ButYd, "C%alculate density");
    density = local(but.ButtonLastMade, but.ButtonFr);
    fequestbuttonmake(id, xfw + 130.f, l0 + 8, wd, defsize.ButYd, "Cr%oss sections");
    xsec = local(but.ButtonLastMade, but.ButtonFr);
  }

  void show() {
    if (corrtype > 0) {
      // The second group was closed while Remove was selected; it comes back with the formula
      // chosen.
      if (!group2) {
        fequestcrwopen(muradio, false);
        fequestcrwopen(muradio + 1, true);
        group2 = true;
        formulamode = 1;
      }
      if (formulamode == 1) {
        fequestedwclose(mu);
        mushown = false;
        if (!formulashown) {
          fequeststringedwopen(formula, usedpart(cabs.Formula));
          fequestintedwopen(z, cabs.NUnits, false);
          fequestbuttonopen(density, 1);
          fequestbuttonopen(xsec, 1);
          formulashown = true;
        }
      } else {
        hideformula();
        // Opened only when not yet shown, so a number already typed survives further calls of
        // show().
        if (!mushown) fequestrealedwopen(mu, m94info.mi, false, false);
        mushown = true;
      }
    } else {
      fequestedwclose(mu);
      mushown = false;
      hideformula();
      fequestcrwclose(muradio);
      fequestcrwclose(muradio + 1);
      group2 = false;
    }
    // Sphere and cylinder share m94info.radius, but it is read only after OK: a radius typed for
    // one is not carried over when the other is chosen.
    window(sphere, corrtype == 1, sphereshown, [&] { fequestrealedwopen(sphere, m94info.radius, false, false); });
    window(cylinder, corrtype == 2, cylshown, [&] { fequestrealedwopen(cylinder, m94info.radius, false, false); });
    const bool g = corrtype == 3;
    if (g && !gridshown) {
      fequestintaedwopen(grid, &gauss.NGrid(1), 3, false);
      fequestbuttonopen(faces, 1);
      showfaceslabel(true);
      gridshown = facesshown = true;
    } else if (!g && gridshown) {
      fequestedwclose(grid);
      fequestbuttonclose(faces);
      // Must come before facesshown is cleared, because the label is removed only while that flag
      // is set.
      showfaceslabel(false);
      gridshown = facesshown = false;
    }
  }
  // Acts only on a change of state, so a repeated call neither reopens the window nor overwrites
  // its text.
  template <class F>
  void window(int w, bool on, bool& shown, F open) {
    if (on && !shown) open();
    if (!on && shown) fequestedwclose(w);
    shown = on;
  }
  void hideformula() {
    if (!formulashown) return;
    fequestedwclose(formula);
    fequestedwclose(z);
    fequestbuttonclose(density);
    fequestbuttonclose(xsec);
    formulashown = false;
  }
};

}  // namespace

// For example \"absorption:  1   0.5000   0.2500   0.7500\". The fields have no separators: a
// value from 1000 on fills its nine columns and touches its neighbour, so a reader has to go by
// columns.
std::string absorptionline(int kind, float mi, float trmin, float trmax) {
  char b[96];
  std::snprintf(b, sizeof b, "absorption:%3d%9.4f%9.4f%9.4f", kind, mi, trmin, trmax);
  return b;
}

void abskvse() {
  iom94(1);
  if (units.ErrFlag != 0) return;
  // Copies of what the dialog changes while it is open, for Esc.
  std::vector<float> opening(20);
  for (int i = 1; i <= 20; i++) opening[i - 1] = m94info.AtAbs(i);
  const int givenopening = m94info.AtAbsGiven;
  const Cabs cabsopening = cabs;
  const auto gridopening = gauss.NGrid;
  const float miopening = m94info.mi;
  bool changed = false;
  Dialog d;
  d.make();
  float mass = 0.f, density = 0.f;
  int ierr = 0;
  // Run before show() so that XsecTab is filled and the mu window, if chosen, opens with the value
  // from the formula. A failure is not reported here; ierr is examined only after OK.
  drcalcdenabs(mass, density, ierr);
  d.show();
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    const int type = event.CheckType, n = event.CheckNumber;
    if (type == kCheckEnded) break;
    // Presses are taken once; a key that left an edit window leaves the focus where it went.
    if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    else if (event.EventType == kEventKey && quest.QuestEdwFocus > 0) activate(quest.QuestEdwFocus - edw.EdwFr + 1);
    if (type == kEventCheckBox && n >= d.kindradio && n < d.kindradio + 4) {
      d.corrtype = 3;
      // The kind is taken from the state of the four buttons, not from the one pressed; 3 stands
      // if none is on.
      for (int k = 0; k < 4; k++)
        if (crwlogicquest(d.kindradio + k)) {
          d.corrtype = k;
          break;
        }
      d.show();
    } else if (type == kEventCheckBox && (n == d.muradio || n == d.muradio + 1)) {
      d.formulamode = crwlogicquest(d.muradio + 1) ? 1 : 0;
      d.show();
    } else if (type == kEventEditWindow && n == d.formula) {
      // The text is padded to its full 80 columns before parsing; a formula that does not parse
      // brings the user back to its window.
      cabs.Formula = tofield(edwstringquest(d.formula).substr(0, 80), 80);
      int pich = 0;
      pitfor(pich);
      if (pich != 0) activate(d.formula);
    } else if (type == kEventEditWindow && n == d.z) {
      fequestintfromedw(d.z, cabs.NUnits);
    } else if (type == kEventEditWindow && n == d.grid) {
      fequestintafromedw(d.grid, &gauss.NGrid(1));
      if (!checkgrid()) activate(d.grid);
    } else if (type == kEventButton && n == d.faces) {
      fequestbuttonoff(n);
      int nb = 0, fich = 0;
      readfaces(1, nb, fich);
      // Redrawn because the number of faces may have changed.
      if (fich == 0) d.showfaceslabel(true);
      activate(d.grid);
    } else if (type == kEventButton && (n == d.density || n == d.xsec)) {
      fequestbuttonoff(n);
      // Both buttons need fresh results: the box shows mass and density, and the sub-dialog shows
      // XsecTab, which must match the formula as it is now.
      drcalcdenabs(mass, density, ierr);
      if (n == d.density) densitybox(mass, density);
      else crosssections(opening, changed);
    } else {
      nebylosetren();
    }
  }
  if (ich != 0) {
    fequestremove(d.id);
    cabs = cabsopening;
    gauss.NGrid = gridopening;
    for (int i = 1; i <= 20; i++) m94info.AtAbs(i) = opening[i - 1];
    m94info.AtAbsGiven = givenopening;
    m94info.mi = miopening;
    units.ErrFlag = 1;
    return;
  }
  // drcalcdenabs may have filled AtAbs from the table while the dialog was open. Unless the user
  // changed a value, the opening state returns, and the calculation below starts from it.
  if (!changed) {
    for (int i = 1; i <= 20; i++) m94info.AtAbs(i) = opening[i - 1];
    m94info.AtAbsGiven = givenopening;
  }
  if (d.formulamode == 1) {
    drcalcdenabs(mass, density, ierr);
    if (ierr != 0) {
      fequestremove(d.id);
      fechybne(-1.f, -1.f, "in calculation of the absorption coefficient.", "Check your formula.", 0, 2);
      units.ErrFlag = 1;
      return;
    }
  } else if (d.mushown) {
    fequestrealfromedw(d.mu, m94info.mi);
  }
  if (d.corrtype == 1) fequestrealfromedw(d.sphere, m94info.radius);
  if (d.corrtype == 2) fequestrealfromedw(d.cylinder, m94info.radius);
  // Must be read before the dialog is removed, like the radius above.
  if (d.corrtype == 3 && d.gridshown) fequestintafromedw(d.grid, &gauss.NGrid(1));
  fequestremove(d.id);
  iom94(1);
  if (units.ErrFlag != 0) return;
  int aich = 0;
  abskor(d.corrtype, aich);
  if (aich != 0) {
    units.ErrFlag = 1;
    return;
  }
  // Set only after the run: abskor compares kind 0 with the previous corrabs, and a failed run
  // must leave the old kind in place.
  m94info.corrabs = d.corrtype;
  iom94(1);
  if (units.ErrFlag != 0) return;
  fragment(d.corrtype);
}

}  // namespace vorn
