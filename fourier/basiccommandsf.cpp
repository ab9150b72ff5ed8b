// The dialog "Basic commands" of the "fourier" block.
#include "crystal/model/comp.h"
#include "crystal/model/twin.h"
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/title.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Makes a check box with its label three units to the right and returns its number, by which it is
// later opened and read. A report of 1 is given only to the box whose change the event loop must
// handle.
int check(int id, float x, int line, const char* label, int report) {
  fequestcrwmake(id, x + defsize.CheckXd + 3.f, line, x, line, label, "L", defsize.CheckXd, defsize.CheckYd, report,
                 0);
  return cross.CrwLastMade;
}

// The field starts five units after the measured end of its label, so a longer label pushes it to
// the right.
int field(int id, float xl, int line, const char* label, float w) {
  const float xe = xl + fetxlengthunder(label) + 5.f;
  fequestedwmake(id, xl, line, xe, line, label, "L", w, defsize.EdwYd, 0);
  return edw.EdwLastMade;
}

}  // namespace

// Works in three stages: the controls are made, then opened with the current command values, and
// the values are written back after the event loop if the dialog was accepted. Twin and composite
// rows appear only when the structure has more than one twin domain or composite part.
void basiccommandsf() {
  const bool twinned = twin.NTwin > 1, composite = comp.NComp > 1;
  int id = nextquestid();
  // The row count must follow the rows made below: 9, three more for twinning and two more for
  // composites, so 14 with both.
  fequestcreate(id, -1.f, -1.f, 220.f, 0, 9 + (twinned ? 3 : 0) + (composite ? 2 : 0), "Basic commands", 0,
                colors.ColorLightGray, 0, 0);
  const int titlew = field(id, 5.f, 1, "%Title", 185.f);
  fequestlabelmake(id, 110.f, 2, "Perform", "C");
  const int calc = check(id, 5.f, 3, "%Fourier summation", 0);
  const int peaks = check(id, 115.f, 3, "%Peak interpretation", 0);
  fequestlinemake(id, 4);
  fequestlabelmake(id, 5.f, 5, "sin(th)/lambda", "L");
  const int snlmn = field(id, 70.f, 5, "mi%n.", 40.f);
  const int snlmx = field(id, 145.f, 5, "ma%x.", 40.f);
  const int chkforeq = check(id, 5.f, 6, "%Check for presence of equivalents", 0);
  const int omit = check(id, 5.f, 7, "%Omit not-matching reflections", 1);
  const int cutting = field(id, 5.f, 8, "%Reflections with F(obs)>", 30.f);
  const char* const behind = "*F(calc) will be omitted";
  // Repeats the layout of the cutting field, so the remark stands three units behind its right
  // edge; a change of that label or width must be made here too.
  const float xtext = 5.f + fetxlengthunder("%Reflections with F(obs)>") + 5.f + 30.f + 3.f;
  const int weight = check(id, 5.f, 9, "%Use weighting of reflections", 0);
  int line = 9, method = 0, subsys = 0;
  if (twinned) {
    fequestlinemake(id, ++line);
    fequestlabelmake(id, 110.f, ++line, "Correction of F(obs) for twinning", "C");
    ++line;
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, line, 5.f, line, "%Difference", "L", defsize.CrwXd, defsize.CrwYd,
                   0, 1);
    method = cross.CrwLastMade;
    // Addressed later as method + 1, so no other box may be made between the two.
    fequestcrwmake(id, 115.f + defsize.CrwXd + 3.f, line, 115.f, line, "Fr%action", "L", defsize.CrwXd,
                   defsize.CrwYd, 0, 1);
  }
  if (composite) {
    fequestlinemake(id, ++line);
    subsys = field(id, 5.f, ++line, "Co%mposite part no.", 30.f);
  }

  fequeststringedwopen(titlew, usedpart(title.BlockTitle));
  fequestcrwopen(calc, fourkeyint(FourCalc) == 1);
  fequestcrwopen(peaks, fourkeyint(FourPeaks) == 1);
  fequestrealedwopen(snlmn, fourkeyreal(FourSnlmn), false, false);
  fequestrealedwopen(snlmx, fourkeyreal(FourSnlmx), false, false);
  fequestcrwopen(chkforeq, fourkeyint(FourChkforeq) > 0);
  // Tells whether the cutting field is open at present. The loop compares it with the check box,
  // so the field is opened or closed only on a real change.
  bool shown = fourkeyreal(FourCutting) > 0.f;
  fequestcrwopen(omit, shown);
  if (shown) {
    fequestrealedwopen(cutting, fourkeyreal(FourCutting), false, false);
    fequestlabelmake(id, xtext, 8, behind, "L");
  }
  fequestcrwopen(weight, fourkeyint(FourWeight) > 0);
  if (twinned) {
    fequestcrwopen(method, fourkeyint(FourMethod) == 0);
    fequestcrwopen(method + 1, fourkeyint(FourMethod) != 0);
  }
  if (composite) fequestintedwopen(subsys, fourkeyint(FourSubsys), false);

  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == omit) {
      if (crwlogicquest(omit) && !shown) {
        // Opens with the stored value: what was typed before the field was closed has not been
        // saved, since storing happens only at the end.
        fequestrealedwopen(cutting, fourkeyreal(FourCutting), false, false);
        fequestlabelmake(id, xtext, 8, behind, "L");
        fourfocus(cutting);
        shown = true;
      } else if (!crwlogicquest(omit) && shown) {
        fequestedwclose(cutting);
        fequestlabelremove(id, xtext, 8, behind, "L");
        fourfocus(titlew);
        shown = false;
      }
    } else {
      nebylosetren();
    }
  }
  // On any other result the commands and the title keep their former values.
  if (ich == 0) {
    title.BlockTitle = tofield(edwstringquest(titlew), 80);
    fourkeyint(FourCalc) = crwlogicquest(calc) ? 1 : 0;
    fourkeyint(FourPeaks) = crwlogicquest(peaks) ? 1 : 0;
    fequestrealfromedw(snlmn, fourkeyreal(FourSnlmn));
    fequestrealfromedw(snlmx, fourkeyreal(FourSnlmx));
    fourkeyint(FourChkforeq) = crwlogicquest(chkforeq) ? 1 : 0;
    // An unchecked box is stored as a limit of 0, which the next opening of the dialog reads as
    // unchecked again.
    if (crwlogicquest(omit))
      fequestrealfromedw(cutting, fourkeyreal(FourCutting));
    else
      fourkeyreal(FourCutting) = 0.f;
    fourkeyint(FourWeight) = crwlogicquest(weight) ? 1 : 0;
    // 0 stands for the difference method and 1 for the fraction, matching how the two buttons were
    // opened.
    if (twinned) fourkeyint(FourMethod) = crwlogicquest(method) ? 0 : 1;
    if (composite)
      fequestintfromedw(subsys, fourkeyint(FourSubsys));
    else
      fourkeyint(FourSubsys) = 1;
  }
  fequestremove(id);
}

}  // namespace vorn
