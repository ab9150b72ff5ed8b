/*
 * Puts the cell page on screen, follows the user's edits and carries the result into the model of
 * the current phase. em50cellmake creates the items and opens those that fit the present
 * dimension, twinning and commensurate state. em50cellcheck passes an event on to one handler,
 * which opens, closes or focuses related items, and then adapts the symmetry to a changed
 * dimension. Counts, the dimension and the commensurate flag enter the model as soon as they are
 * edited; the other fields wait for em50cellupdate. The item numbers in em50cellc tie these steps
 * together, so em50cellmake has to run first.
 */
#include "editm50/em50cell.h"

#include <cmath>
#include <string>

#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/crsystem.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/readtw.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "editm50/em50adaptsymmetry.h"
#include "editm50/em50supersg.h"
#include "files/dialogs/fereadrealmat.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

Em50cellc em50cellc;

void resetem50cellc() { em50cellc = Em50cellc{}; }

namespace {

// resetem50cellc assigns to the block and does not replace it, so this reference stays valid after
// a reset.
Em50cellc& c = em50cellc;

// Clears the three fields that cursor fills, so that no focus request is left pending.
void handled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

// Item numbers are local to the dialog; the absolute number counts from EdwFr. With EdwFr 41, item
// 3 becomes 43.
void cursor(int i) {
  event.EventType = kEventEditWindow;
  event.EventNumber = i;
  event.EventNumberAbs = edw.EdwFr + i - 1;
}

// The test for 0 comes first because 0 stands for an item that was not made and must not be
// queried.
bool isopen(int i) { return i > 0 && edwstatequest(i) == 1; }
bool blankedw(int i) { return usedpart(edwstringquest(i)).empty(); }

// Returns void, so that a check in em50cellupdate can show the message, set the focus and leave in
// one return statement.
void refuse(std::string_view text, int field, int& ich) {
  fechybne(-1.f, -1.f, text, "", 0, 2);
  cursor(field);
  ich = 1;
}

// The cell, its s.u. and the modulation vectors are opened with the negation of this test.
bool celldefined() { return units.M50Lack < 10000; }

// Clears 36 elements whatever n is, so m must have room for a 6 by 6 matrix. The n by n matrix is
// packed at the front: for n = 4 the ones go to elements 0, 5, 10 and 15.
void unitmatrix(float* m, int n) {
  for (int k = 0; k < 36; ++k) m[k] = 0.f;
  for (int k = 0; k < n; ++k) m[k * n + k] = 1.f;
}

// Counts k from 1 and relies on the three vector fields having consecutive numbers from EdwQu1.
void openvector(int k) {
  fequestrealaedwopen(c.EdwQu1 + k - 1, &modul.QVec(1, k, 1, metrics.KPhase), 3, !celldefined(), true);
}

// The range starts at 1, not 2, because entering 1 is a way to end twinning (see twinsedited).
void opentwins(int ntwin) {
  fequestintedwopen(c.EdwNTwin, ntwin, false);
  fequesteudopen(c.EdwNTwin, 1, scal.MaxSc, 1, 0.f, 0.f, 0.f);
  fequestbuttonopen(c.ButtTwMatrices, 1);
}

void closetwins() {
  fequestedwclose(c.EdwNTwin);
  fequestbuttonclose(c.ButtTwMatrices);
}

void opencommen() {
  const int kp = metrics.KPhase;
  fequestintaedwopen(c.EdwSupercell, &commen.NCommen(1, 1, kp), 3, false);
  fequestrealaedwopen(c.EdwTZero, &commen.TZero(1, 1, kp), modul.NDimI, false, true);
  // Without a symmetry operation the supercell buttons open in state 3 instead of 1.
  const int state = symm.NSymm >= 1 ? 1 : 3;
  fequestbuttonopen(c.ButtShowSuper, state);
  // Choosing a supercell group or its origin is offered for one modulation dimension; otherwise
  // both buttons are closed, also when they were open before.
  if (modul.NDimI == 1) {
    fequestbuttonopen(c.ButtSelectSuper, state);
    fequestbuttonopen(c.ButtSelectOrigin, state);
  } else {
    fequestbuttonclose(c.ButtSelectSuper);
    fequestbuttonclose(c.ButtSelectOrigin);
  }
}

void closecommen() {
  fequestedwclose(c.EdwSupercell);
  fequestedwclose(c.EdwTZero);
  fequestbuttonclose(c.ButtShowSuper);
  fequestbuttonclose(c.ButtSelectSuper);
  fequestbuttonclose(c.ButtSelectOrigin);
}

void opencomp() {
  fequestintedwopen(c.EdwNComp, comp.NComp, false);
  fequesteudopen(c.EdwNComp, 1, 3, 1, 0.f, 0.f, 0.f);
}

// Expects NDim and NDimI to hold the new dimension already. For NDim = 5, NDimI is 2: vectors 1
// and 2 are open and 3 is closed. A vector field that is already open is not reopened, which keeps
// what the user has typed.
void dimensionedited() {
  for (int k = 1; k <= 3; ++k) {
    if (k > modul.NDimI) fequestedwclose(c.EdwQu1 + k - 1);
    else if (!isopen(c.EdwQu1 + k - 1)) openvector(k);
  }
  if (modul.NDimI == 0) {
    fequestedwclose(c.EdwNComp);
    fequestbuttonclose(c.ButtCompMatrices);
    fequestcrwclose(c.CrwCommen);
    closecommen();
    handled();
    return;
  }
  // The field is closed here when the page comes from three dimensions, so the count starts again
  // from a single part.
  if (!isopen(c.EdwNComp)) {
    comp.NComp = 1;
    opencomp();
  }
  // States 1 and 2 both mean that the box is already there. Opening it again would clear ICommen
  // and lose a commensurate description on a change such as 4 to 5.
  if (crwstatequest(c.CrwCommen) != 1 && crwstatequest(c.CrwCommen) != 2) {
    commen.ICommen = 0;
    fequestcrwopen(c.CrwCommen, false);
  }
}

void compedited() {
  const int kp = metrics.KPhase;
  fequestintfromedw(c.EdwNComp, comp.NComp);
  // Parts above NCompDefined have no confirmed matrices and start from unit ones. With one part
  // defined and 3 entered, parts 2 and 3 are set; matrices confirmed earlier stay.
  for (int k = c.NCompDefined + 1; k <= comp.NComp; ++k) {
    unitmatrix(&comp.WMat(1, k, kp), modul.NDim);
    unitmatrix(&comp.WMatInv(1, k, kp), modul.NDim);
  }
  if (comp.NComp < 2) fequestbuttonclose(c.ButtCompMatrices);
  else if (buttonstatequest(c.ButtCompMatrices) != 1) fequestbuttonopen(c.ButtCompMatrices, 1);
}

void twinsedited() {
  fequestintfromedw(c.EdwNTwin, twin.NTwin);
  // One domain gives MaxSc and two give MaxSc - 1, the same values that twinningswitched sets.
  scal.FracBase = scal.MaxSc - twin.NTwin + 1;
  // A count below 2 ends twinning. The event came from the number field, so the check box has to
  // be turned off here.
  if (twin.NTwin < 2) {
    closetwins();
    fequestcrwoff(c.CrwTwinning);
    handled();
    return;
  }
  // Domains beyond the confirmed ones get the identity as matrix and as inverse, so a new domain
  // never shows values left from an earlier count.
  for (int d = c.NTwinDefined + 1; d <= twin.NTwin; ++d)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) twin.RTw(i, j, d) = twin.RTwInv(i, j, d) = i == j ? 1.f : 0.f;
}

void twinningswitched() {
  if (!crwlogicquest(c.CrwTwinning)) {
    twin.NTwin = 1;
    scal.FracBase = scal.MaxSc;
    closetwins();
    handled();
    return;
  }
  // Two is the smallest number of domains that makes a twin, hence the starting value.
  if (!isopen(c.EdwNTwin)) {
    twin.NTwin = 2;
    scal.FracBase = scal.MaxSc - 1;
    opentwins(2);
  }
  cursor(c.EdwNTwin);
}

void commenswitched() {
  if (!crwlogicquest(c.CrwCommen)) {
    closecommen();
    handled();
    commen.ICommen = 0;
    return;
  }
  // The t zero values are cleared before opencommen, which fills the field from them.
  for (int k = 1; k <= 3; ++k) commen.TZero(k, 1, metrics.KPhase) = 0.f;
  opencommen();
  cursor(c.EdwSupercell);
  commen.ICommen = 1;
}

// Reads the page first, so that the dialogs work with the cell as typed. A refused page blocks the
// supercell buttons, while the two matrix dialogs open all the same.
void buttonpressed(int number) {
  int ich = 0;
  em50cellupdate(ich);
  const int kp = metrics.KPhase;
  if (number == c.ButtTwMatrices) {
    int ok = 1;
    readtw(&twin.RTw(1, 1, 1), &twin.RTwInv(1, 1, 1), twin.NTwin, &metrics.CellDir(1, 1, kp), ok);
    // The count of confirmed matrices follows NTwin when the dialog reports 0; until then
    // twinsedited treats the added domains as undefined.
    if (ok == 0) c.NTwinDefined = twin.NTwin;
  } else if (number == c.ButtCompMatrices) {
    int ok = 1;
    em50readcompmat(ok);
    if (ok == 0) c.NCompDefined = comp.NComp;
  } else if (ich == 0 && number == c.ButtShowSuper) {
    em50showsupersg(0);
  } else if (ich == 0 && (number == c.ButtSelectSuper || number == c.ButtSelectOrigin)) {
    // The selection gets the first element of a copy, and the field is reopened from that copy.
    // em50cellupdate later takes the values from the field.
    float t0[3];
    for (int k = 0; k < 3; ++k) t0[k] = commen.TZero(k + 1, 1, kp);
    em50selectsupersg(number == c.ButtSelectSuper ? 0 : 1, t0[0]);
    fequestrealaedwopen(c.EdwTZero, t0, modul.NDimI, false, true);
  }
  handled();
  // Releases a button that is still in state 2; one closed or reopened meanwhile is left alone.
  if (buttonstatequest(number) == 2) fequestbuttonoff(number);
}

}  // namespace

// Makes items that do not apply yet as well, without opening them, so that the event handlers can
// open them later by number.
void em50cellmake(int id) {
  const int kp = metrics.KPhase;
  c.Id = id;
  // Matrices already in the model count as confirmed, so they are not reset to unit ones when a
  // count is edited.
  c.NTwinDefined = c.NTwinStart = twin.NTwin;
  c.NCompDefined = comp.NComp;
  // These five items may stay unmade below. Zero makes the later tests fail instead of matching a
  // number left from an earlier page.
  c.EdwPhaseName = c.ButtTwMatrices = c.CrwTwinning = c.EdwNTwin = c.EdwDimension = 0;
  c.Adapted = true;
  c.PendingDim = modul.NDim;
  const float width = quest.QuestXMax(id) - quest.QuestXMin(id);
  const float xl = 5.f, right = width - 5.f;
  // Returns EdwLastMade, which has to be read before another field is made.
  auto window = [&](int line, std::string_view label, float xe, float w, int check) {
    fequestedwmake(id, xl, line, xe, line, label, "L", w, defsize.EdwYd, check);
    return edw.EdwLastMade;
  };
  int line = 1;
  {
    const float xe = xl + fetxlengthunder("%Title") + 5.f;
    c.EdwTitle = window(line, "%Title", xe, right - xe, 0);
    fequeststringedwopen(c.EdwTitle, usedpart(title.StructureTitle));
  }
  if (metrics.NPhase >= 2) {
    ++line;
    const float xe = xl + fetxlengthunder("P%hase label") + 5.f;
    c.EdwPhaseName = window(line, "P%hase label", xe, 40.f, 0);
    fequeststringedwopen(c.EdwPhaseName, usedpart(metrics.PhaseName(kp)));
  }
  const float xcell = xl + fetxlengthunder("Cell %parameters") + 5.f;
  c.EdwCell = window(++line, "Cell %parameters", xcell, right - xcell, 0);
  fequestrealaedwopen(c.EdwCell, &metrics.CellDir(1, 1, kp), 6, !celldefined(), false);
  c.EdwCellEsd = window(++line, "%E.s.d.'s", xcell, right - xcell, 0);
  fequestrealaedwopen(c.EdwCellEsd, &metrics.CellEsd(1, kp), 6, !celldefined(), false);
  // Three columns for the pairs of a field and a button on the lines below.
  const float xmid = 95.f, xbutt = width - 70.f;
  if (baskeys.PowderData == 0) {
    ++line;
    fequestcrwmake(id, xl, line, xl + fetxlengthunder("T%winning") + 5.f, line, "T%winning", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    c.CrwTwinning = cross.CrwLastMade;
    fequestcrwopen(c.CrwTwinning, twin.NTwin > 1);
    fequesteudmake(id, xmid - 40.f, line, xmid + 15.f, line, "#tw%in domains", "L", 20.f, defsize.EdwYd, 1);
    c.EdwNTwin = edw.EdwLastMade;
    fequestbuttonmake(id, xbutt, line, 60.f, defsize.ButYd, "%Matrices");
    c.ButtTwMatrices = but.ButtonLastMade;
    if (twin.NTwin > 1) opentwins(twin.NTwin);
  }
  ++line;
  // The dimension can be edited with powder data, or while neither ExistM(4) nor ExistM(7) is set.
  // Otherwise it is a plain label and EdwDimension stays 0, which makes em50cellcheck leave NDim
  // alone.
  const bool files = units.ExistM(4) != 0 || units.ExistM(7) != 0;
  if (!files || baskeys.PowderData != 0) {
    fequesteudmake(id, xl, line, xl + fetxlengthunder("%Dimension") + 5.f, line, "%Dimension", "L", 15.f,
                   defsize.EdwYd, 1);
    c.EdwDimension = edw.EdwLastMade;
    fequestintedwopen(c.EdwDimension, modul.NDim, false);
    fequesteudopen(c.EdwDimension, 3, 6, 1, 0.f, 0.f, 0.f);
  } else {
    fequestlabelmake(id, xl, line, "Dimension = " + std::to_string(modul.NDim), "L");
  }
  fequesteudmake(id, xmid - 40.f, line, xmid + 15.f, line, "#%composite parts", "L", 20.f, defsize.EdwYd, 1);
  c.EdwNComp = edw.EdwLastMade;
  if (modul.NDim > 3) opencomp();
  fequestbuttonmake(id, xbutt, line, 60.f, defsize.ButYd, "M%atrices");
  c.ButtCompMatrices = but.ButtonLastMade;
  if (modul.NDim > 3 && comp.NComp > 1) fequestbuttonopen(c.ButtCompMatrices, 1);
  const float xq = xl + fetxlengthunder("1st modulation vector") + 5.f;
  // All three fields are made in a row whatever the dimension is, because EdwQu1 + k - 1 must
  // reach them; those up to NDimI are opened.
  for (int k = 1; k <= 3; ++k) {
    const int i = window(++line, std::to_string(k) + nty(k) + " modulation vector", xq, 80.f, 0);
    if (k == 1) c.EdwQu1 = i;
    if (k <= modul.NDimI) openvector(k);
  }
  ++line;
  fequestcrwmake(id, xl, line, xl + fetxlengthunder("Commens%urate case") + 5.f, line, "Commens%urate case", "L",
                 defsize.CheckXd, defsize.CheckYd, 1, 0);
  c.CrwCommen = cross.CrwLastMade;
  if (modul.NDimI > 0) fequestcrwopen(c.CrwCommen, commen.ICommen != 0);
  const float xs = xmid + 15.f;
  fequestedwmake(id, xs - fetxlengthunder("%Supercell") - 3.f, line, xs, line, "%Supercell", "L", 35.f,
                 defsize.EdwYd, 0);
  c.EdwSupercell = edw.EdwLastMade;
  fequestbuttonmake(id, xbutt, line, 60.f, defsize.ButYd, "Show supercell %group");
  c.ButtShowSuper = but.ButtonLastMade;
  ++line;
  fequestedwmake(id, xs - fetxlengthunder("T%zero") - 3.f, line, xs, line, "T%zero", "L", 35.f, defsize.EdwYd, 0);
  c.EdwTZero = edw.EdwLastMade;
  fequestbuttonmake(id, xbutt, line, 60.f, defsize.ButYd, "Se%lect supercell group");
  c.ButtSelectSuper = but.ButtonLastMade;
  fequestbuttonmake(id, xbutt, line + 1, 60.f, defsize.ButYd, "Select its %origin");
  c.ButtSelectOrigin = but.ButtonLastMade;
  // Comes last because opencommen uses the two fields and three buttons made just above.
  if (commen.ICommen != 0 && modul.NDimI > 0) opencommen();
}

void em50cellcheck() {
  // Keeps the dimension from before the field is read; the last line compares against it.
  const int d0 = modul.NDim;
  if (c.EdwDimension > 0) {
    fequestintfromedw(c.EdwDimension, modul.NDim);
    // The derived sizes must follow NDim before a handler runs: NDim = 5 gives NDimI = 2 and NDimQ
    // = 25.
    modul.NDimI = modul.NDim - 3;
    modul.NDimQ = modul.NDim * modul.NDim;
  }
  const int type = event.CheckType, number = event.CheckNumber;
  // The tests against 0 keep an item that was not made from matching an event with number 0.
  if (type == kEventEditWindow && number == c.EdwDimension && c.EdwDimension > 0) dimensionedited();
  else if (type == kEventEditWindow && number == c.EdwNComp) compedited();
  else if (type == kEventEditWindow && number == c.EdwNTwin && c.EdwNTwin > 0) twinsedited();
  else if (type == kEventCheckBox && number == c.CrwTwinning && c.CrwTwinning > 0) twinningswitched();
  else if (type == kEventCheckBox && number == c.CrwCommen) commenswitched();
  else if (type == kEventButton && number > 0 &&
           (number == c.ButtTwMatrices || number == c.ButtCompMatrices || number == c.ButtShowSuper ||
            number == c.ButtSelectSuper || number == c.ButtSelectOrigin))
    buttonpressed(number);
  // Runs after the handlers have opened or closed the vector fields. It is also repeated on later
  // events while an earlier adaptation is still waiting (Adapted false).
  if (c.EdwDimension > 0 && (modul.NDim != d0 || !c.Adapted)) em50adaptsymmetry(d0);
}

// Stores values as it goes, so a refusal leaves the fields before it already in the model. setmet
// and savephase are reached when the checks pass and no commensurate field is blank.
void em50cellupdate(int& ich) {
  const int kp = metrics.KPhase;
  ich = 0;
  title.StructureTitle = tofield(edwstringquest(c.EdwTitle), 80);
  if (metrics.NPhase >= 2 && c.EdwPhaseName > 0)
    metrics.PhaseName(kp) = tofield(edwstringquest(c.EdwPhaseName), 8);
  if (blankedw(c.EdwCell)) return refuse("you must first define cell parameters", c.EdwCell, ich);
  float* cell = &metrics.CellDir(1, 1, kp);
  fequestrealafromedw(c.EdwCell, cell);
  if (cell[0] <= 0.f || cell[1] <= 0.f || cell[2] <= 0.f)
    return refuse("negative volume - try again", c.EdwCell, ich);
  // Cell volume: Giacovazzo, Fundamentals of Crystallography (1992), p. 62.
  const double ca = std::cos(cell[3] * konst.ToRad), cb = std::cos(cell[4] * konst.ToRad),
               cg = std::cos(cell[5] * konst.ToRad);
  // This is the square of the volume for unit edges. Three right angles give 1; 90, 90 and 120
  // give 0.75, so the volume is abc times 0.866. Angles 30, 30 and 90 give -0.5: no such cell
  // exists, and the square root would fail.
  const double d = 1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg;
  if (d <= 0.) return refuse("angles are incompatible - try again", c.EdwCell, ich);
  metrics.CellVolume(1, kp) = static_cast<float>(static_cast<double>(cell[0]) * cell[1] * cell[2] * std::sqrt(d));
  int iaxis = 0, isystem = 0;
  checksystem(cell, iaxis, isystem);
  // System and axis are replaced when crsystemdiff reports a difference; otherwise the axis chosen
  // earlier stays.
  if (crsystemdiff(isystem, symm.CrSystem)) {
    symm.CrSystem = isystem;
    symm.CrSystemAxis = iaxis;
  }
  fequestrealafromedw(c.EdwCellEsd, &metrics.CellEsd(1, kp));
  for (int k = 1; k <= modul.NDimI; ++k) {
    const int i = c.EdwQu1 + k - 1;
    if (blankedw(i)) return refuse("you must first define modulation vector(s)", c.EdwQu1, ich);
    float* q = &modul.QVec(1, k, 1, kp);
    fequestrealafromedw(i, q);
    // Components whose absolute values add up to less than 0.0001 count as a zero vector.
    if (std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]) < 0.0001f)
      return refuse("the modulation vector cannot be a zero vector", c.EdwQu1, ich);
  }
  if (commen.ICommen != 0) {
    // A blank supercell or t zero field ends the update without a message and with ich 0, before
    // setmet and savephase.
    if (blankedw(c.EdwSupercell)) return;
    fequestintafromedw(c.EdwSupercell, &commen.NCommen(1, 1, kp));
    if (blankedw(c.EdwTZero)) return;
    fequestrealafromedw(c.EdwTZero, &commen.TZero(1, 1, kp));
  }
  setmet(0);
  savephase();
}

void em50readcompmat(int& ich) {
  static const std::string Names[6] = {"h", "k", "l", "m", "n", "p"};
  const int kp = metrics.KPhase;
  ich = 0;
  // Starts at part 2, so with a single part nothing is asked and ich stays 0. The first dialog
  // that is not accepted stops the loop; parts confirmed before it keep their matrices.
  for (int k = 2; k <= comp.NComp; ++k) {
    const std::string heading = tofield(std::to_string(k) + nty(k) + " composite matrix", 20);
    fereadrealmat(-1.f, -1.f, heading, Names, 0, &comp.WMat(1, k, kp), &comp.WMatInv(1, k, kp), modul.NDim, true,
                  false, ich);
    if (ich != 0) return;
  }
}

}  // namespace vorn
