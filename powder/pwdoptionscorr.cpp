// The page "Corrections" of the powder options: background, manual background, profile shift
// and the excluded regions.
#include <algorithm>
#include <string>

#include "files/dialogs/feeditparameterfield.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"
#include "powder/pwdimportmanbackg.h"
#include "powder/pwdoptionspages.h"
#include "powder/pwdskipfrto.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Gives the number conversion the form that the parameter editor expects for naming its items.
void termlabel(int i, std::string& text) { ntostring(i, text); }

}  // namespace

void pwdoptionscorrmake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float w = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float crx = defsize.CrwXd, chx = defsize.CheckXd;
  const float x1 = 5.f;
  // Remembered because the manual background controls further down are made only when this file
  // exists.
  s.HasM92 = units.ExistM(5) != 0;
  if (s.HasM92) {
    pwdm92nacti();
    // An error of this reading is dropped here, so the dialog is built regardless of it.
    units.ErrFlag = 0;
  }
  fequestlabelmake(id, x1, 1, "BACKGROUND", "L");
  const char* const type[4] = {"%Legendre polynomials", "%Chebyshev polynomials", "C%os-ortho background",
                               "Co%s-GSAS background"};
  // The right-hand column starts after the longest of these texts, so its place follows the
  // measured width.
  float widest = 0.f;
  for (int k = 0; k < 4; ++k) {
    fequestcrwmake(id, x1 + crx + 3.f, k + 2, x1, k + 2, type[k], "L", crx, defsize.CrwYd, 0, 1);
    if (k == 0) s.BckgFirst = cross.CrwLastMade;
    // Background types count from 1 while the loop counts from 0.
    fequestcrwopen(cross.CrwLastMade, k + 1 == pwdc.BckgType);
    widest = std::max(widest, fetxlength(type[k]));
  }
  const float xr = x1 + crx + 3.f + widest + 15.f;
  fequesteudmake(id, xr, 2, xr + fetxlength("N%umber of terms") + 5.f, 2, "N%umber of terms", "L", 24.f,
                 defsize.EdwYd, 1);
  s.BckgNum = edw.EdwLastMade;
  fequestintedwopen(s.BckgNum, pwdc.BckgNum, false);
  fequesteudopen(s.BckgNum, 0, MaxBckg, 1, 0.f, 0.f, 0.f);
  fequestbuttonmake(id, xr, 5, fetxlength("%Edit background") + 10.f, defsize.ButYd, "%Edit background");
  s.EditBckg = but.ButtonLastMade;
  // With no terms there is nothing to edit, so the button stays closed until the count becomes
  // positive.
  if (pwdc.BckgNum > 0) fequestbuttonopen(s.EditBckg, 1);
  int line = 6;
  // Without the file ImportMan and ManBox stay 0 and the shift parameters move up by one line,
  // from 7 to 6.
  if (s.HasM92) {
    fequestbuttonmake(id, x1, line, fetxlength("%Import manual background") + 10.f, defsize.ButYd,
                      "%Import manual background");
    s.ImportMan = but.ButtonLastMade;
    fequestbuttonopen(s.ImportMan, 1);
    fequestcrwmake(id, w / 2.f + chx + 3.f, line, w / 2.f, line, "Use %manual background", "L", chx,
                   defsize.CheckYd, 0, 0);
    s.ManBox = cross.CrwLastMade;
    // The box exists from now on but stays closed while there are no manual points; the refresh
    // opens it after an import.
    if (pwdc.NManBckg > 0) fequestcrwopen(s.ManBox, pwdc.ManBckg != 0);
    ++line;
  }
  fequestlabelmake(id, x1, line++, "SHIFT PARAMETERS", "L");
  const char* const shift[3] = {"shift", "sycos", "sysin"};
  for (int i = 1; i <= 3; ++i) {
    // Columns 73 apart put the three parameters at 5, 78 and 151.
    const float x = x1 + 73.f * static_cast<float>(i - 1);
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x, x + 25.f, line, shift[i - 1], pwdc.ShiftPar(i), pwdoptionskey(pwdc.IShiftPwd, i) != 0,
                    false, iedw, icrw);
    if (i == 1) {
      s.ShiftEdw = iedw;
      s.ShiftCrw = icrw;
    }
  }
  ++line;
  fequestbuttonmake(id, x1, line, fetxlength("%Define excluded regions") + 10.f, defsize.ButYd,
                    "%Define excluded regions");
  s.SkipButton = but.ButtonLastMade;
  fequestbuttonopen(s.SkipButton, 1);
}

void pwdoptionscorrrefresh() {
  const PwdOptionsState& s = pwdoptionsstate;
  // The box was not made, so there is nothing to bring up to date.
  if (s.ManBox == 0) return;
  if (pwdc.NManBckg == 0) {
    fequestcrwclose(s.ManBox);
  } else if (!pwdcrwopen(s.ManBox)) {
    // Points have appeared since the last refresh, so their use is switched on together with the
    // box. A box already open keeps the user's tick.
    pwdc.ManBckg = 1;
    fequestcrwopen(s.ManBox, true);
  }
}

void pwdoptionscorrbutton() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber;
  if (n == s.EditBckg) {
    const float xl[3] = {5.f, 90.f, 175.f}, xe[3] = {40.f, 125.f, 210.f};
    // The editor gets the addresses of the first value and first key with the number of terms, so
    // the count must already be current; pwdoptionscorredit keeps it so.
    feeditparameterfield(&pwdc.BckgPar(1), &pwdoptionskey(pwdc.IBackgPwd, 1), pwdc.BckgNum, "bckg", 260.f,
                         "Edit background", xl, xe, termlabel);
  } else if (n == s.ImportMan && n > 0) {
    // ImportMan is 0 when the button was not made, hence the extra test on n. The refresh after
    // the button event then adapts the box to the new number of points.
    pwdimportmanbackg();
    units.ErrFlag = 0;
  } else if (n == s.SkipButton) {
    pwdskipfrto();
    units.ErrFlag = 0;
  } else {
    nebylosetren();
  }
}

void pwdoptionscorredit() {
  const PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber != s.BckgNum) return;
  // Starts from the old count, and the result is kept between 0 and MaxBckg before it is used as
  // an index.
  int n = pwdc.BckgNum;
  fequestintfromedw(s.BckgNum, n);
  n = std::clamp(n, 0, MaxBckg);
  // Clears the terms between the two counts in either direction. Going from 5 to 3 wipes terms 4
  // and 5; going from 3 to 5 makes sure that 4 and 5 start at zero. Equal counts clear nothing.
  for (int i = std::min(n, pwdc.BckgNum) + 1; i <= std::max(n, pwdc.BckgNum); ++i) {
    pwdc.BckgPar(i) = 0.f;
    pwdoptionskey(pwdc.IBackgPwd, i) = 0;
  }
  // Stored after the loop, which needs the old count. The button is then handled here because the
  // event loop skips the refresh after this edit.
  pwdc.BckgNum = n;
  if (n >= 1) fequestbuttonopen(s.EditBckg, 1);
  else fequestbuttonclose(s.EditBckg);
}

void pwdoptionscorrok() {
  const PwdOptionsState& s = pwdoptionsstate;
  // No handler follows these radios while the dialog runs, so the choice is taken from them here.
  // The type stays as it was if none is set.
  for (int k = 1; k <= 4; ++k)
    if (crwlogicquest(s.BckgFirst + k - 1)) pwdc.BckgType = k;
  feupdateparamandkeys(s.ShiftEdw, s.ShiftCrw, &pwdc.ShiftPar(1), &pwdoptionskey(pwdc.IShiftPwd, 1), 3);
  // A box that was made but is closed means no manual points, which stores 0; without a box the
  // setting is left alone.
  if (s.ManBox > 0) pwdc.ManBckg = pwdcrwopen(s.ManBox) && crwlogicquest(s.ManBox) ? 1 : 0;
}

}  // namespace vorn
