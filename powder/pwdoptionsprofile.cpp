// The page "Profile" of the powder options: the peak-shape function, its Gaussian and
// Lorentzian widths, the cut-off and the anisotropic broadening.
#include <cmath>
#include <string>

#include "files/reflfiles/pwdc.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "files/dialogs/feeditparameterfield.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// The order is that of the parameters in memory: row i takes name i - 1, and the rules below speak
// of rows by number, 2 being LXe, 4 LYe and 5 Dzeta.
const char* const GaussNames[4] = {"GU", "GV", "GW", "GP"};
const char* const LorentzNames[5] = {"LX", "LXe", "LY", "LYe", "Dzeta"};

int kp() { return metrics.KPhase; }

// Fills the row from memory, so opening a row again replaces whatever was typed in it.
void opengauss(int i) {
  const PwdOptionsState& s = pwdoptionsstate;
  feopenparedwcrw(s.PageProfile, s.GaussEdw + i - 1, s.GaussCrw + i - 1, GaussNames[i - 1], pwdc.GaussPar(i, kp()),
                  pwdoptionskey(pwdc.IGaussPwd, i) != 0, false);
}
// Works like opengauss for the other group; callers that want to keep typed text first check that
// the row is closed.
void openlorentz(int i) {
  const PwdOptionsState& s = pwdoptionsstate;
  feopenparedwcrw(s.PageProfile, s.LorentzEdw + i - 1, s.LorentzCrw + i - 1, LorentzNames[i - 1],
                  pwdc.LorentzPar(i, kp()), pwdoptionskey(pwdc.ILorentzPwd, i) != 0, false);
}
void closerow(int iedw, int icrw) {
  fequestedwclose(iedw);
  fequestcrwclose(icrw);
}
void closelorentz(int i) {
  const PwdOptionsState& s = pwdoptionsstate;
  closerow(s.LorentzEdw + i - 1, s.LorentzCrw + i - 1);
}
// Row i of the Lorentzian group shown exactly when on; a shown row keeps what was typed.
void lorentzrow(int i, bool on) {
  const PwdOptionsState& s = pwdoptionsstate;
  if (!on) closelorentz(i);
  else if (!pwdedwopen(s.LorentzEdw + i - 1)) openlorentz(i);
}
// Value and key of Lorentzian row i set in memory and in a shown window.
void setlorentz(int i, float value) {
  const PwdOptionsState& s = pwdoptionsstate;
  // Memory is changed first because a shown window is filled again from it. The key goes to 0 too,
  // which unticks the box of the row.
  pwdc.LorentzPar(i, kp()) = value;
  pwdoptionskey(pwdc.ILorentzPwd, i) = 0;
  if (pwdedwopen(s.LorentzEdw + i - 1)) openlorentz(i);
}
void opendirection() {
  const PwdOptionsState& s = pwdoptionsstate;
  fequestrealaedwopen(s.DirBroad, &pwdc.DirBroad(1, kp()), 3, false, false);
}

}  // namespace

void pwdoptionsprofilemake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float crx = defsize.CrwXd, chx = defsize.CheckXd;
  const float x1 = 5.f, x2 = 75.f, x3 = 150.f, lw = 20.f;
  const int p = kp();
  // An unknown function falls back to the first one, Gauss; the stored value follows at the
  // refresh.
  s.ProfFun = pwdc.ProfFun >= 1 && pwdc.ProfFun <= 3 ? pwdc.ProfFun : 1;
  // No separate flag is stored for particle broadening: it counts as on when row 2 has a key or a
  // non-zero value. The small value forced at Ok keeps this recognisable the next time.
  s.Particle = pwdoptionskey(pwdc.ILorentzPwd, 2) != 0 || pwdc.LorentzPar(2, p) != 0.f;
  fequestlabelmake(id, x1, 1, "PEAK-SHAPE FUNCTION", "L");
  const char* const prof[3] = {"%Gauss", "%Lorentz", "Pseudo-%Voigt"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 2, x1, k + 2, prof[k], "L", crx, defsize.CrwYd, 1, 1);
    if (k == 0) s.ProfFirst = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k + 1 == s.ProfFun);
  }
  fequestedwmake(id, x2, 2, x2 + lw, 2, "%Cutoff", "L", 25.f, defsize.EdwYd, 0);
  s.Cutoff = edw.EdwLastMade;
  fequestrealedwopen(s.Cutoff, pwdc.Cutoff, false, false);
  fequestlabelmake(id, x2 + lw + 27.f, 2, "*FWHM", "L");
  // The rows are made for every function and then closed where they do not apply, so that row i
  // can be found by counting from the first.
  for (int i = 1; i <= 4; ++i) {
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x2, x2 + lw, i + 2, GaussNames[i - 1], pwdc.GaussPar(i, p),
                    pwdoptionskey(pwdc.IGaussPwd, i) != 0, false, iedw, icrw);
    if (i == 1) {
      s.GaussEdw = iedw;
      s.GaussCrw = icrw;
    }
    // The pure Lorentz function has no Gaussian widths.
    if (s.ProfFun == 2) closerow(iedw, icrw);
  }
  for (int i = 1; i <= 5; ++i) {
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x3, x3 + lw, i + 2, LorentzNames[i - 1], pwdc.LorentzPar(i, p),
                    pwdoptionskey(pwdc.ILorentzPwd, i) != 0, false, iedw, icrw);
    if (i == 1) {
      s.LorentzEdw = iedw;
      s.LorentzCrw = icrw;
    }
    // Gauss hides the whole group. Otherwise rows 1 and 3 are shown, row 2 goes with particle
    // broadening, row 4 with the axial strain method and row 5 with the tensor method.
    const bool closed = s.ProfFun == 1 || (i == 2 && !s.Particle) || (i == 4 && pwdc.Strain != 1) ||
                        (i == 5 && pwdc.Strain != 2);
    if (closed) closerow(iedw, icrw);
  }
  fequestcrwmake(id, x1 + chx + 3.f, 8, x1, 8, "ANISOTROPIC PARTICLE BROADENING", "L", chx, defsize.CheckYd, 1, 0);
  s.ParticleBox = cross.CrwLastMade;
  fequestcrwopen(s.ParticleBox, s.Particle);
  fequestedwmake(id, w - 40.f, 8, w - 35.f, 8, "%Broadering direction", "R", 30.f, defsize.EdwYd, 0);
  s.DirBroad = edw.EdwLastMade;
  // One direction serves both the axial strain method and the particle broadening, so either of
  // them opens it.
  if (pwdc.Strain == 1 || s.Particle) opendirection();
  fequestlabelmake(id, x1, 9, "ANISOTROPIC STRAIN BROADENING", "L");
  const char* const strain[3] = {"N%one", "%Axial method", "%Tensor method"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 10, x1, k + 10, strain[k], "L", crx, defsize.CrwYd, 1, 2);
    if (k == 0) s.StrainFirst = cross.CrwLastMade;
    // Strain methods count from 0, unlike the functions above, which count from 1.
    fequestcrwopen(cross.CrwLastMade, k == pwdc.Strain);
  }
  // Puts the button on the line of the tensor choice, just right of its text.
  const float xb = x1 + crx + 3.f + fetxlength("%Tensor method") + 10.f;
  fequestbuttonmake(id, xb, 12, fetxlength("%Edit tensor parameters") + 10.f, defsize.ButYd,
                    "%Edit tensor parameters");
  s.Tensor = but.ButtonLastMade;
  if (pwdc.Strain == 2) fequestbuttonopen(s.Tensor, 1);
}

void pwdoptionsprofilerefresh() {
  PwdOptionsState& s = pwdoptionsstate;
  const int f = s.ProfFun;
  if (f == 2 || f == 3) {
    // The first row stands for the group: if it is closed, all five are opened and the calls below
    // close those that do not apply. If it is open, nothing is filled again and typed values
    // survive.
    if (!pwdedwopen(s.LorentzEdw))
      for (int i = 1; i <= 5; ++i) openlorentz(i);
    lorentzrow(2, s.Particle);
    lorentzrow(4, pwdc.Strain == 1);
    // Stricter than when the page was made: this row needs the pseudo-Voigt function as well as
    // the tensor method.
    lorentzrow(5, pwdc.Strain == 2 && f == 3);
    if (pwdc.Strain == 1 || s.Particle) {
      // Opened only when closed, so a direction being typed is not overwritten.
      if (!pwdedwopen(s.DirBroad)) opendirection();
    } else {
      fequestedwclose(s.DirBroad);
    }
  } else {
    for (int i = 1; i <= 5; ++i) closelorentz(i);
  }
  if (f == 1 || f == 3) {
    // Same rule as for the Lorentzian group: rows already shown are left with their typed values.
    if (!pwdedwopen(s.GaussEdw))
      for (int i = 1; i <= 4; ++i) opengauss(i);
  } else {
    for (int i = 1; i <= 4; ++i) closerow(s.GaussEdw + i - 1, s.GaussCrw + i - 1);
  }
  if (pwdc.Strain == 2) fequestbuttonopen(s.Tensor, 1);
  else fequestbuttonclose(s.Tensor);
  // The handler sets s.ProfFun alone; the shared block takes it over here.
  pwdc.ProfFun = f;
}

void pwdoptionsprofilecheck() {
  PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber;
  if (n >= s.ProfFirst && n < s.ProfFirst + 3) {
    // With ProfFirst 40, pressing control 42 gives 42 - 40 + 1 = 3, the pseudo-Voigt function.
    s.ProfFun = n - s.ProfFirst + 1;
  } else if (n == s.ParticleBox) {
    // The flag is turned over instead of being read from the box, so it relies on one event for
    // each press.
    s.Particle = !s.Particle;
    setlorentz(2, 0.f);
  } else if (n >= s.StrainFirst && n < s.StrainFirst + 3) {
    pwdc.Strain = n - s.StrainFirst;
    // Rows 4 and 5 belong to different strain methods, so a new choice resets both. The tensor
    // method starts row 5 at 0.5 and the others at 0.
    setlorentz(4, 0.f);
    setlorentz(5, pwdc.Strain == 2 ? 0.5f : 0.f);
  }
}

void pwdoptionsprofilebutton() {
  const PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber != s.Tensor) {
    nebylosetren();
    return;
  }
  const float xl[3] = {5.f, 90.f, 175.f}, xe[3] = {25.f, 110.f, 195.f};
  // Values and keys of the 15 tensor parameters are handed over by address, starting from the
  // first.
  feeditparameterfield(&pwdc.StrainPar(1, kp()), &pwdoptionskey(pwdc.IStrainPwd, 1), 15, "St", 260.f,
                       "Edit strain parameters", xl, xe, ntostrainstring);
}

void pwdoptionsprofileok() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int p = kp();
  // This and the following reads take typed values from the windows, which is why they must run
  // while the cards still exist.
  fequestrealfromedw(s.Cutoff, pwdc.Cutoff);
  feupdateparamandkeys(s.GaussEdw, s.GaussCrw, &pwdc.GaussPar(1, p), &pwdoptionskey(pwdc.IGaussPwd, 1), 4);
  feupdateparamandkeys(s.LorentzEdw, s.LorentzCrw, &pwdc.LorentzPar(1, p), &pwdoptionskey(pwdc.ILorentzPwd, 1), 5);
  // The direction is read when it is in use and its window is open; otherwise the stored one
  // stays.
  if ((pwdc.Strain == 1 || s.Particle) && pwdedwopen(s.DirBroad)) fequestrealafromedw(s.DirBroad, &pwdc.DirBroad(1, p));
  // Must follow the reading of row 2. A value such as 0.0004 or 0 is raised to 0.001, because a
  // zero without a key would make the broadening look switched off when the page is next made.
  if (s.Particle && std::fabs(pwdc.LorentzPar(2, p)) < 0.001f) pwdc.LorentzPar(2, p) = 0.001f;
}

}  // namespace vorn
