// The page "Sample" of the powder options: preferred orientation, absorption and roughness.
#include <algorithm>
#include <string>

#include "files/reflfiles/pwdc.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

int kp() { return metrics.KPhase; }
const char* mulabel(int technique) { return technique == 1 ? "m%i*r" : "m%i*t"; }

// The n edit boxes and their n check boxes must have consecutive ids, because only the first id of
// each kind is passed in.
void closerows(int iedw, int icrw, int n) {
  for (int i = 0; i < n; ++i) {
    fequestedwclose(iedw + i);
    fequestcrwclose(icrw + i);
  }
}

// Opens both rows with the values of the current phase. Only the ids of the first pair are kept,
// so pair i is reached at offset i - 1: for i = 2 that is PrefEdw + 1 and PrefCrw + 1.
void openpref() {
  const PwdOptionsState& s = pwdoptionsstate;
  for (int i = 1; i <= 2; ++i)
    feopenparedwcrw(s.PageSample, s.PrefEdw + i - 1, s.PrefCrw + i - 1, "pref" + std::to_string(i),
                    pwdc.PrefPar(i, kp()), pwdoptionskey(pwdc.IPrefPwd, i) != 0, false);
}
void openrough() {
  const PwdOptionsState& s = pwdoptionsstate;
  for (int i = 1; i <= 2; ++i)
    feopenparedwcrw(s.PageSample, s.RoughEdw + i - 1, s.RoughCrw + i - 1, "rough" + std::to_string(i),
                    pwdc.RoughPar(i), pwdoptionskey(pwdc.IRoughPwd, i) != 0, false);
}

}  // namespace

// Builds the page from top to bottom and keeps the first id of each group in pwdoptionsstate,
// where refresh, check, edit and ok look the widgets up. It has to run before them.
void pwdoptionssamplemake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float crx = defsize.CrwXd, chx = defsize.CheckXd;
  const float x1 = 5.f, x2 = 80.f, x3 = 150.f, lw = 22.f;
  const int p = kp();
  // A type outside 1..3 is shown as 1 but not written back here. With AbsorType 0 the page holds
  // 1, so the first refresh sees a difference and stores the 1.
  s.Absor = pwdc.AbsorType >= 1 && pwdc.AbsorType <= 3 ? pwdc.AbsorType : 1;
  // Refresh compares against these two to tell a new model from an unchanged one.
  s.LastPref = pwdc.PrefOr;
  s.LastRough = pwdc.RoughType;
  fequestlabelmake(id, x1, 1, "PREFERRED ORIENTATION", "L");
  const char* const pref[3] = {"N%one", "%March-Dollase", "%Sasa-Uda"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 2, x1, k + 2, pref[k], "L", crx, defsize.CrwYd, 1, 1);
    // CrwLastMade has to be read before the next widget is made. The check handler subtracts this
    // id from the event number, so the three buttons must be numbered without a gap.
    if (k == 0) s.PrefFirst = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k == pwdc.PrefOr);
  }
  for (int i = 1; i <= 2; ++i) {
    const float x = i == 1 ? x2 : x3;
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x, x + lw, 2, "pref" + std::to_string(i), pwdc.PrefPar(i, p),
                    pwdoptionskey(pwdc.IPrefPwd, i) != 0, false, iedw, icrw);
    if (i == 1) {
      s.PrefEdw = iedw;
      s.PrefCrw = icrw;
    }
  }
  fequestedwmake(id, x2, 3, x2 + lw + 8.f, 3, "Direction", "L", 40.f, defsize.EdwYd, 0);
  s.DirPref = edw.EdwLastMade;
  fequestcrwmake(id, x2 + chx + 3.f, 4, x2, 4, "Average over equivalents", "L", chx, defsize.CheckYd, 0, 0);
  s.PrefSumBox = cross.CrwLastMade;
  if (pwdc.PrefOr == 0) {
    // The rows are made even for "None" and then closed, so that their ids exist when refresh
    // opens them later.
    closerows(s.PrefEdw, s.PrefCrw, 2);
  } else {
    fequestrealaedwopen(s.DirPref, &pwdc.DirPref(1, p), 3, false, false);
    // Only the value 1 averages; the default 2 does not.
    fequestcrwopen(s.PrefSumBox, pwdc.PrefSum == 1.f);
  }
  fequestlabelmake(id, x1, 5, "USED TECHNIQUE-ABSORPTION", "L");
  const char* const absor[3] = {"%Cylindrical sample", "Symmetrical %transmission", "Symmetrical %reflection"};
  float widest = 0.f;
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 6, x1, k + 6, absor[k], "L", crx, defsize.CrwYd, 1, 2);
    if (k == 0) s.AbsFirst = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k + 1 == s.Absor);
    // The longest label decides where the box to the right starts, so that it clears all three.
    widest = std::max(widest, fetxlength(absor[k]));
  }
  const float xmu = x1 + crx + 3.f + widest + 10.f;
  fequestedwmake(id, xmu, 8, xmu + 20.f, 8, mulabel(s.Absor), "L", 40.f, defsize.EdwYd, 1);
  s.Mir = edw.EdwLastMade;
  fequestrealedwopen(s.Mir, pwdc.Mir, false, false);
  fequestlabelmake(id, x1, 9, "ROUGHNESS FOR BRAGG-BRENTANO GEOMETRY", "L");
  const char* const rough[3] = {"Non%e", "%Pitschke, Hermannn & Matter", "S%uorti"};
  widest = 0.f;
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 10, x1, k + 10, rough[k], "L", crx, defsize.CrwYd, 1, 3);
    if (k == 0) s.RoughFirst = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k == pwdc.RoughType);
    widest = std::max(widest, fetxlength(rough[k]));
  }
  const float xr = x1 + crx + 3.f + widest + 10.f;
  for (int i = 1; i <= 2; ++i) {
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, xr, xr + 25.f, i + 9, "rough" + std::to_string(i), pwdc.RoughPar(i),
                    pwdoptionskey(pwdc.IRoughPwd, i) != 0, false, iedw, icrw);
    if (i == 1) {
      s.RoughEdw = iedw;
      s.RoughCrw = icrw;
    }
  }
  if (pwdc.RoughType == 0) closerows(s.RoughEdw, s.RoughCrw, 2);
}

void pwdoptionssamplerefresh() {
  PwdOptionsState& s = pwdoptionsstate;
  const int p = kp();
  if (pwdc.PrefOr == 0) {
    closerows(s.PrefEdw, s.PrefCrw, 2);
    fequestedwclose(s.DirPref);
    fequestcrwclose(s.PrefSumBox);
  } else if (pwdc.PrefOr != s.LastPref) {
    // The fields are opened only when the model changes. Opening them at every refresh would
    // overwrite values typed but not yet stored by pwdoptionssampleok.
    openpref();
    fequestrealaedwopen(s.DirPref, &pwdc.DirPref(1, p), 3, false, false);
    fequestcrwopen(s.PrefSumBox, true);
  }
  s.LastPref = pwdc.PrefOr;
  if (s.Absor == pwdc.AbsorType) {
    // This shows the stored value, so a typed one survives only if pwdoptionssampleedit has copied
    // it before.
    fequestrealedwopen(s.Mir, pwdc.Mir, false, false);
  } else {
    fequestedwlabelchange(s.PageSample, s.Mir, mulabel(s.Absor));
    // The value is replaced only where it does not suit the new technique. Going from 1 to 3 turns
    // 0 into 1; going from 3 to 1 turns 120 into 0, while 50 stays as it is.
    if (s.Absor == 3 && pwdc.Mir <= 0.f) {
      pwdc.Mir = 1.f;
      fequestrealedwopen(s.Mir, pwdc.Mir, false, false);
    } else if (s.Absor <= 2 && pwdc.AbsorType == 3 && pwdc.Mir > 99.f) {
      pwdc.Mir = 0.f;
      fequestrealedwopen(s.Mir, pwdc.Mir, false, false);
    }
    // Stored last, because the tests above need the previous technique.
    pwdc.AbsorType = s.Absor;
  }
  if (pwdc.RoughType == 0) closerows(s.RoughEdw, s.RoughCrw, 2);
  else if (pwdc.RoughType != s.LastRough) openrough();
  s.LastRough = pwdc.RoughType;
}

void pwdoptionssamplecheck() {
  PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber, p = kp();
  if (n >= s.PrefFirst && n < s.PrefFirst + 3) {
    // Leaving "None" starts from the direction (0, 0, 1) and a zero second parameter. A switch
    // between the two models keeps the direction.
    if (pwdc.PrefOr == 0) {
      pwdc.DirPref(1, p) = pwdc.DirPref(2, p) = 0.f;
      pwdc.DirPref(3, p) = 1.f;
      pwdc.PrefPar(2, p) = 0.f;
    }
    pwdc.PrefOr = n - s.PrefFirst;
    // A click in this group resets the first parameter: PrefFirst + 1 gives PrefOr = 1 and the
    // value 1.1, the other two buttons give 0.
    pwdc.PrefPar(1, p) = pwdc.PrefOr == 1 ? 1.1f : 0.f;
  } else if (n >= s.RoughFirst && n < s.RoughFirst + 3) {
    pwdc.RoughPar(1) = pwdc.RoughPar(2) = 0.1f;
    pwdc.RoughType = n - s.RoughFirst;
  } else if (n >= s.AbsFirst && n < s.AbsFirst + 3) {
    // Only the page's copy changes here. Refresh still needs the old AbsorType to notice the
    // switch and adjust the label and the value.
    s.Absor = n - s.AbsFirst + 1;
  }
}

void pwdoptionssampleedit() {
  const PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber == s.Mir) fequestrealfromedw(s.Mir, pwdc.Mir);
}

void pwdoptionssampleok() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int p = kp();
  if (pwdedwopen(s.Mir)) fequestrealfromedw(s.Mir, pwdc.Mir);
  if (pwdc.PrefOr > 0) {
    // Passing the first element with the count 2 needs both parameters, and both keys, to lie next
    // to each other in memory.
    feupdateparamandkeys(s.PrefEdw, s.PrefCrw, &pwdc.PrefPar(1, p), &pwdoptionskey(pwdc.IPrefPwd, 1), 2);
    // Clearing the box changes PrefSum only when it was 1, so another value such as the default 2
    // is kept.
    if (pwdcrwopen(s.PrefSumBox) && crwlogicquest(s.PrefSumBox)) pwdc.PrefSum = 1.f;
    else if (pwdc.PrefSum == 1.f) pwdc.PrefSum = 0.f;
    if (pwdedwopen(s.DirPref)) fequestrealafromedw(s.DirPref, &pwdc.DirPref(1, p));
  }
  if (pwdc.RoughType > 0)
    feupdateparamandkeys(s.RoughEdw, s.RoughCrw, &pwdc.RoughPar(1), &pwdoptionskey(pwdc.IRoughPwd, 1), 2);
}

}  // namespace vorn
