// The page "Basic" of the powder options: radiation, polarisation, wave lengths, the weight of
// the Le Bail decomposition.
#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "editm50/em50readallformfactors.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/locate.h"
#include "platform/blocks/metrics.h"
#include "platform/blocks/units.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

const char* const TubeNames[NTubes] = {"Ti", "Cr", "Fe", "Co", "Cu", "Mo", "Ag"};

int targetof(float lam1) { return locateinarray(lam1, TubeKAlpha1, NTubes, 0.0001f); }

bool doubletchecked() {
  const PwdOptionsState& s = pwdoptionsstate;
  return pwdcrwopen(s.Doublet) && crwlogicquest(s.Doublet);
}

}  // namespace

void pwdoptionsbasicmake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float crx = defsize.CrwXd, chx = defsize.CheckXd;
  const float x1 = 5.f, x2 = 60.f, xbox = w - 55.f, wbox = 50.f;
  fequestlabelmake(id, x1, 1, "RADIATION", "L");
  const char* const rad[2] = {"%X-rays", "%Neutrons"};
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 2, x1, k + 2, rad[k], "L", crx, defsize.CrwYd, 1, 1);
    if (k == 0) s.RadFirst = cross.CrwLastMade;
  }
  const char* const pol[3] = {"Pe%rpendicular setting", "%Parallel setting", "P%olarized beam"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(id, x2 + crx + 3.f, k + 2, x2, k + 2, pol[k], "L", crx, defsize.CrwYd, 1, 2);
    if (k == 0) s.PolFirst = cross.CrwLastMade;
  }
  fequestedwmake(id, xbox + wbox / 2.f, 2, xbox, 3, "Monochromator an%gle", "C", wbox, defsize.EdwYd, 0);
  s.MonAngle = edw.EdwLastMade;
  fequestcrwmake(id, x1 + chx + 3.f, 5, x1, 5, "alpha1/alpha2 %doublet", "L", chx, defsize.CheckYd, 1, 0);
  s.Doublet = cross.CrwLastMade;
  fequestbuttonmake(id, x1, 6, fetxlength("%Targets") + 10.f, defsize.ButYd, "%Targets");
  s.Targets = but.ButtonLastMade;
  const char* const right[3] = {"Wave length #%1", "Wave length #%2", "%I(alpha2)/I(alpha1)"};
  int* const slot[3] = {&s.Lam1, &s.Lam2, &s.Ratio};
  for (int k = 0; k < 3; ++k) {
    fequestedwmake(id, xbox - 5.f, k + 5, xbox, k + 5, right[k], "R", wbox, defsize.EdwYd, 0);
    *slot[k] = edw.EdwLastMade;
  }
  fequestlabelmake(id, x1, 8, "VARIOUS", "L");
  fequestcrwmake(id, x1 + chx + 3.f, 9, x1, 9, "%Apply weight in leBail decomposition", "L", chx, defsize.CheckYd,
                 0, 0);
  s.WtLeBail = cross.CrwLastMade;

  for (int k = 1; k <= 2; ++k) fequestcrwopen(s.RadFirst + k - 1, k == s.RadType);
  if (s.RadType == 1 && s.LpCode != 3) fequestcrwopen(s.Doublet, atomy.NAlpha(1) > 1);
  fequestrealedwopen(s.Lam1, atomy.KAlpha1, false, false);
  if (doubletchecked()) {
    fequestrealedwopen(s.Lam2, atomy.KAlpha2, false, false);
    fequestrealedwopen(s.Ratio, atomy.KAlphaRatio, false, false);
  }
  fequestcrwopen(s.WtLeBail, pwdc.WtLeBail == 1);
}

void pwdoptionsbasicrefresh() {
  PwdOptionsState& s = pwdoptionsstate;
  if (s.RadType == 1) {
    for (int k = 1; k <= 3; ++k) fequestcrwopen(s.PolFirst + k - 1, k == s.LpCode);
  } else {
    for (int k = 1; k <= 3; ++k) fequestcrwclose(s.PolFirst + k - 1);
    if (s.RadType == 2) s.LpCode = 3;
  }
  if (s.RadType == 1 && s.LpCode != 3) {
    if (!pwdedwopen(s.MonAngle)) fequestrealedwopen(s.MonAngle, atomy.MonAngle, false, false);
    fequestbuttonopen(s.Targets, 1);
  } else {
    fequestedwclose(s.MonAngle);
    fequestbuttonclose(s.Targets);
  }
  if (!pwdcrwopen(s.Doublet)) {
    fequestedwclose(s.Lam2);
    fequestedwclose(s.Ratio);
    return;
  }
  const float lam1 = pwdedwreal(s.Lam1);
  s.Target = targetof(lam1);
  if (!crwlogicquest(s.Doublet)) {
    fequestedwclose(s.Lam2);
    fequestedwclose(s.Ratio);
  } else if (!pwdedwopen(s.Lam2)) {
    const int k = s.Target;
    fequestrealedwopen(s.Lam2, k > 0 ? TubeKAlpha2[k - 1] : lam1, false, false);
    fequestrealedwopen(s.Ratio, k > 0 ? TubeKAlphaRatio[k - 1] : 0.5f, false, false);
  }
}

void pwdoptionsbasiccheck() {
  PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber;
  if (n >= s.RadFirst && n < s.RadFirst + 2) {
    s.RadType = crwlogicquest(s.RadFirst) ? 1 : 2;
    if (s.RadType == 2) fequestcrwclose(s.Doublet);
    else if (!pwdcrwopen(s.Doublet)) fequestcrwopen(s.Doublet, false);
  } else if (n >= s.PolFirst && n < s.PolFirst + 3) {
    for (int k = 1; k <= 3; ++k)
      if (crwlogicquest(s.PolFirst + k - 1)) s.LpCode = k;
    if (s.LpCode == 3) fequestcrwclose(s.Doublet);
    else if (!pwdcrwopen(s.Doublet)) fequestcrwopen(s.Doublet, false);
  }
}

void pwdoptionsbasicbutton() {
  PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber != s.Targets) {
    nebylosetren();
    return;
  }
  std::vector<std::string> names(TubeNames, TubeNames + NTubes);
  const int k = femenu(buttonxminquest(s.Targets) + 3.f, buttonyminquest(s.Targets), names, 1, NTubes, 0, 0, 2);
  if (k < 1 || k > NTubes) return;
  if (std::fabs(pwdedwreal(s.Lam1) - TubeKAlpha1[k - 1]) > 0.f) {
    fequestrealedwopen(s.Lam1, TubeKAlpha1[k - 1], false, false);
    if (doubletchecked()) {
      fequestrealedwopen(s.Lam2, TubeKAlpha2[k - 1], false, false);
      fequestrealedwopen(s.Ratio, TubeKAlphaRatio[k - 1], false, false);
    }
  }
  s.Target = k;
}

void pwdoptionsbasicok(int& ich) {
  PwdOptionsState& s = pwdoptionsstate;
  atomy.Radiation = s.RadType;
  atomy.LpFactor = s.LpCode;
  if (pwdedwopen(s.MonAngle)) atomy.MonAngle = pwdedwreal(s.MonAngle);
  atomy.KAlpha1 = pwdedwreal(s.Lam1);
  atomy.LamAve = atomy.KAlpha1;
  if (!doubletchecked()) {
    atomy.NAlpha(1) = 1;
  } else {
    atomy.NAlpha(1) = 2;
    atomy.KAlpha2 = pwdedwreal(s.Lam2);
    atomy.KAlphaRatio = pwdedwreal(s.Ratio);
    const float r = atomy.KAlphaRatio;
    atomy.LamAve = (atomy.KAlpha1 + r * atomy.KAlpha2) / (1.f + r);
  }
  atomy.LamType = targetof(atomy.KAlpha1);
  if (atomy.NRad < 1) atomy.NRad = 1;
  // Radiation 1 of the basic data, which .m50 carries.
  atomy.RadType(1) = atomy.Radiation;
  atomy.LpFactorRad(1) = atomy.LpFactor;
  atomy.MonAngleRad(1) = atomy.MonAngle;
  atomy.Lambda(1) = atomy.LamAve;
  atomy.TubeIndex(1) = atomy.LamType;
  atomy.KAlpha1Rad(1) = atomy.KAlpha1;
  atomy.KAlpha2Rad(1) = atomy.KAlpha2;
  atomy.KAlphaR(1) = atomy.KAlphaRatio;
  const bool typechanged = atomy.Radiation != s.RadStart;
  if (typechanged || std::fabs(atomy.KAlpha1 - s.Lam1Start) > 0.0001f) {
    units.ErrFlag = 0;
    em50readallformfactors();
    if (units.ErrFlag != 0) ich = 1;
    if (typechanged && atomy.Radiation == 1) {
      const int kp = metrics.KPhase;
      for (int t = 1; t <= atomy.NAtFormula && ich == 0; ++t) {
        float steps[FFStepPoints];
        realafromatomfile(usedpart(atomy.AtTypeFull(t, kp)), "Xray_form_factor_in_steps", steps, FFStepPoints, ich);
        if (ich != 0) break;
        for (int i = 1; i <= FFStepPoints; ++i) atomy.FFBasic(i, t, kp) = steps[i - 1];
      }
      if (ich == 0) atomy.FFType = -FFStepPoints;
    }
  }
  pwdc.WtLeBail = crwlogicquest(s.WtLeBail) ? 1 : 0;
}

}  // namespace vorn
