// The page "Basic" of the powder options: radiation, polarisation, wave lengths, the weight of
// the Le Bail decomposition.
#include <cmath>
#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "editm50/em50readallformfactors.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/locate.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Looks the wave length up in the table of tube lines with a tolerance of 0.0001.
int targetof(float lam1) { return locateinarray(lam1, TubeKAlpha1, NTubes, 0.0001f); }

bool doubletchecked() {
  const PwdOptionsState& s = pwdoptionsstate;
  // A closed or unmade box counts as no doublet, whatever tick it had before.
  return pwdcrwopen(s.Rad.Doublet) && crwlogicquest(s.Rad.Doublet);
}

}  // namespace

void pwdoptionsbasicmake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float chx = defsize.CheckXd;
  const float x1 = 5.f, x2 = 60.f, xbox = w - 55.f, wbox = 50.f;
  fequestlabelmake(id, x1, 1, "RADIATION", "L");
  s.Rad = em50radiationcontrolsmake(id, 2, x2, xbox, wbox, "Monochromator an%gle");
  fequestlabelmake(id, x1, 8, "VARIOUS", "L");
  fequestcrwmake(id, x1 + chx + 3.f, 9, x1, 9, "%Apply weight in leBail decomposition", "L", chx, defsize.CheckYd,
                 0, 0);
  s.WtLeBail = cross.CrwLastMade;

  // Type 3 matches neither radio, so both start unset and RadType keeps its 3 until one is
  // pressed.
  for (int k = 1; k <= 2; ++k) fequestcrwopen(s.Rad.RadFirst + k - 1, k == s.RadType);
  // The doublet is offered for type 1 unless the polarisation code is 3. This must precede the
  // test below, which asks the state of this box.
  if (s.RadType == 1 && s.LpCode != 3) fequestcrwopen(s.Rad.Doublet, atomy.NAlpha(1) > 1);
  fequestrealedwopen(s.Rad.Lam1, atomy.KAlpha1, false, false);
  if (doubletchecked()) {
    fequestrealedwopen(s.Rad.Lam2, atomy.KAlpha2, false, false);
    fequestrealedwopen(s.Rad.Ratio, atomy.KAlphaRatio, false, false);
  }
  fequestcrwopen(s.WtLeBail, pwdc.WtLeBail == 1);
}

void pwdoptionsbasicrefresh() {
  PwdOptionsState& s = pwdoptionsstate;
  // Passes the shared choices on by way of the common radiation rules, so the controls follow the
  // type and polarisation set by the handlers.
  em50radiationrules(s.Rad, s.RadType, s.LpCode, atomy.MonAngle, s.Target);
}

void pwdoptionsbasiccheck() {
  PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber;
  if (n >= s.Rad.RadFirst && n < s.Rad.RadFirst + 2) {
    // Reads the first radio alone: if it is not set, the second one was chosen.
    s.RadType = crwlogicquest(s.Rad.RadFirst) ? 1 : 2;
    // Closing the box also makes doubletchecked false, so at Ok a single wave length is stored.
    // Returning to type 1 opens it without a tick, while a box still open keeps its tick.
    if (s.RadType == 2) fequestcrwclose(s.Rad.Doublet);
    else if (!pwdcrwopen(s.Rad.Doublet)) fequestcrwopen(s.Rad.Doublet, false);
  } else if (n >= s.Rad.PolFirst && n < s.Rad.PolFirst + 3) {
    em50polarisationpressed(s.Rad, s.LpCode);
  }
}

void pwdoptionsbasicbutton() {
  PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber != s.Rad.Targets) {
    nebylosetren();
    return;
  }
  const int k = em50targetmenu(s.Rad.Targets);
  // A result of 0 means that no target was chosen, and the lines stay as they are.
  if (k == 0) return;
  em50targetlines(s.Rad, k, pwdedwreal(s.Rad.Lam1), doubletchecked());
  s.Target = k;
}

void pwdoptionsbasicok(int& ich) {
  PwdOptionsState& s = pwdoptionsstate;
  atomy.Radiation = s.RadType;
  atomy.LpFactor = s.LpCode;
  // A closed window leaves the stored angle untouched.
  if (pwdedwopen(s.Rad.MonAngle)) atomy.MonAngle = pwdedwreal(s.Rad.MonAngle);
  atomy.KAlpha1 = pwdedwreal(s.Rad.Lam1);
  atomy.LamAve = atomy.KAlpha1;
  if (!doubletchecked()) {
    // The second wave length and the ratio keep their old values in memory; the count of 1 says
    // that they do not apply.
    atomy.NAlpha(1) = 1;
  } else {
    atomy.NAlpha(1) = 2;
    atomy.KAlpha2 = pwdedwreal(s.Rad.Lam2);
    atomy.KAlphaRatio = pwdedwreal(s.Rad.Ratio);
    const float r = atomy.KAlphaRatio;
    // Mean weighted by intensity, with the first line as 1: lines of 1.5406 and 1.5444 with a
    // ratio of 0.5 give (1.5406 + 0.7722) / 1.5, about 1.5419.
    atomy.LamAve = (atomy.KAlpha1 + r * atomy.KAlpha2) / (1.f + r);
  }
  atomy.LamType = targetof(atomy.KAlpha1);
  em50radiationblock1();
  // Compares with the type found when the dialog opened, so switching back and forth before Ok
  // does not count as a change.
  const bool typechanged = atomy.Radiation != s.RadStart;
  if (typechanged || std::fabs(atomy.KAlpha1 - s.Lam1Start) > 0.0001f) {
    // Cleared first, so that the test after the reading sees an error of this reading and not an
    // older one.
    units.ErrFlag = 0;
    em50readallformfactors();
    if (units.ErrFlag != 0) ich = 1;
    // After a change to type 1, the stepwise form factors of the atom types of this phase are
    // loaded as well. The loop stops at the first type that cannot be read.
    if (typechanged && atomy.Radiation == 1) {
      const int kp = metrics.KPhase;
      for (int t = 1; t <= atomy.NAtFormula && ich == 0; ++t) {
        float steps[FFStepPoints];
        realafromatomfile(usedpart(atomy.AtTypeFull(t, kp)), "Xray_form_factor_in_steps", steps, FFStepPoints, ich);
        if (ich != 0) break;
        // The local table counts from 0 and the shared one from 1.
        for (int i = 1; i <= FFStepPoints; ++i) atomy.FFBasic(i, t, kp) = steps[i - 1];
      }
      // Set once every table has been read, so the type does not announce a stepwise table that is
      // incomplete.
      if (ich == 0) atomy.FFType = -FFStepPoints;
    }
  }
  pwdc.WtLeBail = crwlogicquest(s.WtLeBail) ? 1 : 0;
}

}  // namespace vorn
