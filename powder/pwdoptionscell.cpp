// The page "Cell" of the powder options: the refinable cell and modulation vectors of the
// phase, the satellite limits and the Friedel pairs.
#include <string>

#include "crystal/model/cm4.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// One atom of the current phase is enough; the answer decides whether satellites can be tied to
// existing modulation waves.
bool phasehasatoms() {
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (cm4.AtPhase(i) == metrics.KPhase) return true;
  return false;
}

constexpr float ColumnX[3] = {5.f, 78.f, 151.f};
constexpr float LabelWidth = 22.f;

}  // namespace

void pwdoptionscellmake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const int kp = metrics.KPhase, nq = modul.NDimI;
  fequestlabelmake(id, 5.f, 1, "CELL PARAMETERS", "L");
  const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 1; i <= 6; ++i) {
    // Three items to a line: item 4, alpha, goes to the first column on line (4 - 1) / 3 + 2 = 3.
    const float x = ColumnX[(i - 1) % 3];
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x, x + LabelWidth, (i - 1) / 3 + 2, names[i - 1], pwdc.PwdCell(i, kp),
                    pwdoptionskey(pwdc.ICellPwd, i) != 0, false, iedw, icrw);
    // The number of the first row is enough, because the reading at Ok counts on from it through
    // all six.
    if (i == 1) {
      s.CellEdw = iedw;
      s.CellCrw = icrw;
    }
  }
  // Without atoms there are no waves to follow, so the choice is switched off and its box is not
  // made below.
  if (!phasehasatoms()) pwdc.SatFrMod(kp) = false;
  // With ICentro equal to 1 the choice is forced off, and no box is offered for it at the end of
  // the page.
  if (symm.ICentro == 1) pwdc.SkipFrDl(kp) = false;
  // Counts the lines from here on, since the number of modulation vectors decides how far down the
  // later controls go.
  int line = 4;
  if (nq > 0) {
    fequestlabelmake(id, 5.f, line++, nq > 1 ? "MODULATION VECTORS" : "MODULATION VECTOR", "L");
    for (int q = 1; q <= nq; ++q, ++line) {
      for (int c = 1; c <= 3; ++c) {
        std::string label = "q" + std::to_string(c);
        // The component comes first and the vector second: q12 is component 1 of vector 2.
        if (nq > 1) label += std::to_string(q);
        const float x = ColumnX[c - 1];
        int iedw = 0, icrw = 0;
        // Keys run through the three components of one vector before the next: component 1 of
        // vector 2 has key 3 * (2 - 1) + 1 = 4.
        femakeparedwcrw(id, x, x + LabelWidth, line, label, pwdc.PwdQ(c, q, kp),
                        pwdoptionskey(pwdc.IQuPwd, 3 * (q - 1) + c) != 0, true, iedw, icrw);
        if (q == 1 && c == 1) {
          s.QuEdw = iedw;
          s.QuCrw = icrw;
        }
      }
    }
    fequestlabelmake(id, 5.f, line++, nq > 1 ? "MAXIMAL SATELLITE INDICES" : "MAXIMAL SATELLITE INDEX", "L");
    if (phasehasatoms()) {
      const float chx = defsize.CheckXd;
      fequestcrwmake(id, 5.f + chx + 3.f, line, 5.f, line, "Use only satellites corresponding to existing modulation waves",
                     "L", chx, defsize.CheckYd, 1, 0);
      s.SatBox = cross.CrwLastMade;
      fequestcrwopen(s.SatBox, pwdc.SatFrMod(kp));
      ++line;
    }
    const char* const sat[3] = {"%m(max)", "%p(max)", "%n(max)"};
    for (int q = 1; q <= nq; ++q) {
      const float x = ColumnX[q - 1];
      fequestedwmake(id, x, line, x + 25.f, line, sat[q - 1], "L", 20.f, defsize.EdwYd, 0);
      if (q == 1) s.MaxSatEdw = edw.EdwLastMade;
      // The window is made in either case, so the numbers stay consecutive, but it is opened only
      // when the limits are not taken from the waves.
      if (!pwdc.SatFrMod(kp)) fequestintedwopen(edw.EdwLastMade, pwdc.MaxSat(q, kp), false);
    }
    ++line;
  }
  if (symm.ICentro != 1) {
    const float chx = defsize.CheckXd;
    fequestcrwmake(id, 5.f + chx + 3.f, line, 5.f, line, "Skip Friedel pairs", "L", chx, defsize.CheckYd, 1, 0);
    s.FriedelBox = cross.CrwLastMade;
    fequestcrwopen(s.FriedelBox, pwdc.SkipFrDl(kp));
  }
}

void pwdoptionscellrefresh() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int kp = metrics.KPhase;
  for (int q = 1; q <= modul.NDimI; ++q) {
    const int i = s.MaxSatEdw + q - 1;
    // Closing drops a limit that was typed but not read back; when the window opens again it shows
    // the stored one.
    if (pwdc.SatFrMod(kp)) fequestedwclose(i);
    // A window already open keeps what was typed into it.
    else if (!pwdedwopen(i)) fequestintedwopen(i, pwdc.MaxSat(q, kp), false);
  }
}

void pwdoptionscellcheck() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int kp = metrics.KPhase;
  // Both boxes are read whichever was pressed. A number of 0 means that the box was not made, and
  // its setting then stays as it is.
  if (s.SatBox > 0) pwdc.SatFrMod(kp) = crwlogicquest(s.SatBox);
  if (s.FriedelBox > 0) pwdc.SkipFrDl(kp) = crwlogicquest(s.FriedelBox);
}

void pwdoptionscellok() {
  const PwdOptionsState& s = pwdoptionsstate;
  const int kp = metrics.KPhase;
  feupdateparamandkeys(s.CellEdw, s.CellCrw, &pwdc.PwdCell(1, kp), &pwdoptionskey(pwdc.ICellPwd, 1), 6);
  const int nq = modul.NDimI;
  if (nq > 0) {
    // Values and keys are walked as one run of three per vector, so two vectors give 6 items.
    feupdateparamandkeys(s.QuEdw, s.QuCrw, &pwdc.PwdQ(1, 1, kp), &pwdoptionskey(pwdc.IQuPwd, 1), 3 * nq);
    // Limits whose windows are closed keep their stored values.
    for (int q = 1; q <= nq; ++q)
      if (pwdedwopen(s.MaxSatEdw + q - 1)) fequestintfromedw(s.MaxSatEdw + q - 1, pwdc.MaxSat(q, kp));
  }
}

}  // namespace vorn
