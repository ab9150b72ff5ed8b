/*
 * Runs two dialogs that edit the refinement settings, one for the basic commands and one for the
 * convergence options. Both create their controls, open them with the current values and then loop
 * on fequestevent until the dialog ends. At the top of each pass the fields that depend on a check
 * box or method are opened or closed to match it. The settings behind refint and refreal are
 * written when the dialog ends with ich equal to 0, while choices made during the loop are held in
 * the working values. The basic dialog also reads the working method to decide which damping value
 * it shows.
 */
#include "refine/editor/refbasiccommands.h"

#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "platform/blocks/title.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refdialogitems.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr int Bayesian = 39;

bool powder() { return baskeys.PowderData != 0; }
bool hasatoms() { return cm4.NAtAll > 0; }

// The working values kept in the run values while the editor runs.
int& working(int slot) { return cmdref.IntValue(slot); }
float& workingreal(int slot) { return cmdref.RealValue(slot); }

// The field is opened with its value before the up and down buttons get their range of 0 to most
// in steps of 1.
void openupdown(int w, int value, int most) {
  fequestintedwopen(w, value, false);
  fequesteudopen(w, 0, most, 1, 0.f, 0.f, 0.f);
}

}  // namespace

void refbasiccommands() {
  const bool pwd = powder(), atoms = hasatoms(), twinned = twin.NTwin > 1, modulated = modul.NDimI > 0;
  const bool developer = worksp.DelejKontroly != 0;
  // The height must match the rows placed below. Without powder data, two rows of fields and four
  // check boxes on the left make 6; with powder data and atoms, three boxes and five further rows
  // make 10.
  int lines = pwd ? (atoms ? 10 : 9) : 6;
  if (baskeys.MultipoleModel != 0) ++lines;
  if (twinned) lines += modulated ? 2 : 1;
  working(RefDoLeBail) = refint(RefDoLeBail);
  // The working method is read here without being loaded first; refconvcommands is where it gets
  // set. It selects both the label and the slot, and the same slot is used again when the field is
  // read back.
  const bool marquardt = working(RefKeyDynam) == 2;
  const int dampslot = marquardt ? RefMarqLam : RefDamp;

  int id = nextquestid();
  const float width = 225.f;
  fequestcreate(id, -1.f, -1.f, width, 0, lines, "Basic commands", 0, colors.ColorLightGray, 0, 0);
  const int titlew = reffield(id, 5.f, 1, "%Title", 185.f);
  const int cycles = reffield(id, 5.f, 2, "%Number of cycles", 30.f, 0, true);
  const int damp = reffield(id, 125.f, 2, marquardt ? "Fud%ge factor" : "%Damping factor", 40.f);

  struct Entry {
    const char* label;
    int slot;
    bool shown, right;
    int box = 0;
  } entries[] = {
      {"Make F(obs)/F(calc) ta%ble", RefFofc, true, false},
      {"Automatic refinement %keys", RefAutKeys, true, false},
      {"Automatic %symmetry restrictions", RefAutSpec, true, false},
      {"Refinements on F(obs)**%2", RefFSquare, !pwd, false},
      {"Appl%y electroneutrality", RefAutEln, baskeys.MultipoleModel != 0, false},
      {"Sim%ulation run", RefSimul, true, true},
      {"At end call %Fourier", RefCallFour, true, true},
      {"Bay%esian F(obs)", Bayesian, true, true},
  };
  // Both columns start below row 2. The right one skips row 5, so its three boxes stand on rows 3,
  // 4 and 6.
  int left = 2, right = 2;
  for (Entry& e : entries) {
    // An entry that isn't shown keeps box = 0, which the opening and reading loops use to pass
    // over it.
    if (!e.shown) continue;
    int& line = e.right ? right : left;
    ++line;
    if (e.right && line == 5) ++line;
    e.box = refbox(id, e.right ? 125.f : 5.f, line, e.label, 0, 0);
  }
  int line = left;
  // Zero means that the control was not created; the code that opens or reads an optional control
  // tests this or repeats the condition it was created under.
  int mmaxtw = 0, twdiff = 0, esdcorr = 0, matching = 0, nlebail = 0, snlmn = 0, snlmx = 0;
  if (!pwd && twinned && modulated) mmaxtw = reffield(id, 5.f, ++line, "%Maximal satellite index for twin check", 30.f);
  if (!pwd && twinned) twdiff = reffield(id, 5.f, ++line, "Ma%ximal angular difference for twin overlap", 30.f);
  if (pwd) {
    esdcorr = refbox(id, 5.f, ++line, "Apply Berar's correction", 0, 0);
    if (atoms) matching = refbox(id, 5.f, ++line, "Make only profile %matching", 1, 0);
    nlebail = reffield(id, 5.f, ++line, "Fre%quency of le Bail decomposition", 30.f, 0, true);
    fequestlabelmake(id, width / 2.f, ++line, "Interval sin(th)/lambda", "C");
    ++line;
    snlmn = reffield(id, 5.f, line, "m%inimum", 55.f);
    snlmx = reffield(id, 115.f, line, "ma%ximum", 55.f);
  }

  fequeststringedwopen(titlew, usedpart(title.BlockTitle));
  openupdown(cycles, refint(RefCycles), 9999);
  fequestrealedwopen(damp, refreal(dampslot), false, false);
  for (const Entry& e : entries) {
    if (e.box == 0) continue;
    // The Bayesian box is created for everybody but opened in developer mode alone, so its state
    // may not be read back otherwise.
    if (e.slot != Bayesian || developer) fequestcrwopen(e.box, refint(e.slot) == 1);
  }
  if (mmaxtw != 0) fequestintedwopen(mmaxtw, refint(RefMMaxTw), false);
  if (twdiff != 0) fequestrealedwopen(twdiff, refreal(RefTwDiff), false, false);
  if (pwd) {
    fequestcrwopen(esdcorr, refint(RefEsdCorr) == 1);
    if (matching != 0) fequestcrwopen(matching, refint(RefDoLeBail) == 1);
    fequestrealedwopen(snlmn, refreal(RefSnlMn), false, false);
    fequestrealedwopen(snlmx, refreal(RefSnlMx), false, false);
  }

  // Without atoms the le Bail frequency applies whatever the flag says; with atoms it follows the
  // profile matching box.
  const auto lebailopen = [&] { return !atoms || working(RefDoLeBail) != 0; };
  int flag = 0, ich = 0;
  for (;;) {
    if (pwd) {
      if (lebailopen()) {
        // The state test keeps an open field from being reset to the stored value on every pass,
        // which would wipe out what was typed.
        if (edwstatequest(nlebail) != 1) openupdown(nlebail, refint(RefNLeBail), 9999);
      } else {
        fequestedwclose(nlebail);
      }
    }
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && matching != 0 && event.CheckNumber == matching) {
      // The toggle changes the working flag alone; the top of the next pass then opens or closes
      // the frequency field.
      working(RefDoLeBail) = working(RefDoLeBail) != 0 ? 0 : 1;
    } else {
      nebylosetren();
    }
    refhandled();
  }
  if (ich == 0) {
    refint(RefPrint) = working(RefPrint);
    refint(RefDoLeBail) = working(RefDoLeBail);
    // Outside developer mode the setting is forced to 0, and the loop below skips its unopened
    // box.
    if (!developer) refint(Bayesian) = 0;
    for (const Entry& e : entries) {
      if (e.box == 0 || (e.slot == Bayesian && !developer)) continue;
      refint(e.slot) = crwlogicquest(e.box) ? 1 : 0;
    }
    title.BlockTitle = tofield(edwstringquest(titlew), 80);
    fequestintfromedw(cycles, refint(RefCycles));
    fequestrealfromedw(damp, refreal(dampslot));
    if (!pwd) {
      // Without twinning neither field exists, so both settings return to their defaults. With
      // twinning but no modulation RefMMaxTw keeps its value.
      if (!twinned) {
        refdefault(RefMMaxTw);
        refdefault(RefTwDiff);
      } else {
        fequestrealfromedw(twdiff, refreal(RefTwDiff));
        if (modulated) fequestintfromedw(mmaxtw, refint(RefMMaxTw));
      }
    } else {
      // The frequency is read under the same condition that keeps its field open; otherwise the
      // stored value stays.
      if (lebailopen()) fequestintfromedw(nlebail, refint(RefNLeBail));
      refint(RefEsdCorr) = crwlogicquest(esdcorr) ? 1 : 0;
      fequestrealfromedw(snlmn, refreal(RefSnlMn));
      fequestrealfromedw(snlmx, refreal(RefSnlMx));
    }
  }
  fequestremove(id);
}

void refconvcommands() {
  // The working values carry the contents of closed fields.
  working(RefKeyDynam) = refint(RefKeyDynam);
  working(RefNcDynam) = refint(RefNcDynam);
  working(RefConvCycl) = refint(RefConvCycl);
  // These four settings are real numbers and need the other accessor. The loop below edits these
  // copies, so the stored settings stay as they are until the dialog is confirmed.
  for (int slot : {RefTolDynam, RefRedDynam, RefConvLim, RefUisoLim}) workingreal(slot) = refreal(slot);

  int id = nextquestid();
  const float width = 225.f;
  fequestcreate(id, -1.f, -1.f, width, 0, 9, "Convergence options", 0, colors.ColorLightGray, 0, 0);
  const char* const methods[3] = {"%No action", "%Dynamical damping", "%Marquart technique"};
  int method = 0;
  for (int j = 0; j < 3; ++j) {
    // The buttons stand at the centres of three equal parts of the width: 37.5, 112.5 and 187.5.
    const int b = refradiounder(id, width * (2 * j + 1) / 6.f, 2, methods[j], 1);
    // Only the first button's number is kept. The others are addressed as method + j, so the three
    // must be created one after another.
    if (j == 0) method = b;
  }
  const char* const tollabel = "Rw %tolerance";
  const int tol = reffield(id, 5.f, 3, tollabel, 20.f);
  const float xtext1 = refafter(5.f, tollabel, 20.f);
  const int factor = reffield(id, 5.f, 4, "%factor", 20.f);
  const float xafter = refafter(5.f, "%factor", 20.f);
  const char* const afterlabel = ". %After";
  const int ncdynam = reffield(id, xafter, 4, afterlabel, 20.f, 0, true);
  const float xtext2 = refafter(xafter, afterlabel, 20.f, true);
  const int convchck = refbox(id, 5.f, 5, "Check for c%onvergence", 1, 0);
  const char* const limlabel = "Stop if max(chan%ge/s.u.)<";
  const int convlim = reffield(id, 5.f, 6, limlabel, 30.f);
  const float xin = refafter(5.f, limlabel, 30.f);
  // The label of the cycles field stands right of it.
  fequesteudmake(id, xin + 49.f, 6, xin + 12.f, 6, "cons%ecutive cycles", "L", 25.f, defsize.EdwYd, 0);
  // The number of the field is taken from the last one made, so no other field may be created in
  // between.
  const int convcycl = edw.EdwLastMade;
  const int disable = refbox(id, 5.f, 7, "Di%sable atoms having too large isotropic ADP parameter", 1, 0);
  const int uisolim = reffield(id, 5.f, 8, "AD%P(iso) limit for disabling", 25.f);

  for (int j = 0; j < 3; ++j) fequestcrwopen(method + j, refint(RefKeyDynam) == j);
  fequestcrwopen(convchck, refint(RefConvChck) == 1);
  // There is no separate switch for disabling atoms: a positive limit means on, and zero means
  // off.
  fequestcrwopen(disable, refreal(RefUisoLim) > 0.f);

  const char* const texts[2][2] = {{"%, if larger reduce damping factor by", "cycles try to enlarge it back."},
                                   {"%, if larger enlarge fuge factor by", "cycles try to reduce it back."}};
  // Methods 1 and 2 share the same three fields and differ in their texts. Going from 1 to 2
  // therefore redraws the labels and leaves the typed numbers alone.
  int drawn = 0;        // method whose texts are drawn, 0 none
  bool convopen = false;
  for (int flag = 0, ich = 0;;) {
    const int m = refselected(method, 3);
    working(RefKeyDynam) = m;
    if (m != drawn) {
      if (drawn != 0) {
        // The old texts are removed with the position and wording they were drawn with, so this
        // must come before drawn changes.
        fequestlabelremove(id, xtext1, 3, texts[drawn - 1][0], "L");
        fequestlabelremove(id, xtext2, 4, texts[drawn - 1][1], "L");
      }
      if (m == 0) {
        // The fields are read before they are closed, so that choosing a method again brings back
        // the typed numbers. On a first pass with method 0 nothing is open, and m equal to drawn
        // skips this block.
        fequestrealfromedw(tol, workingreal(RefTolDynam));
        fequestrealfromedw(factor, workingreal(RefRedDynam));
        fequestintfromedw(ncdynam, working(RefNcDynam));
        fequestedwclose(tol);
        fequestedwclose(factor);
        fequestedwclose(ncdynam);
      } else {
        if (drawn == 0) {
          fequestrealedwopen(tol, workingreal(RefTolDynam), false, false);
          fequestrealedwopen(factor, workingreal(RefRedDynam), false, false);
          openupdown(ncdynam, working(RefNcDynam), 20);
        }
        fequestlabelmake(id, xtext1, 3, texts[m - 1][0], "L");
        fequestlabelmake(id, xtext2, 4, texts[m - 1][1], "L");
      }
      drawn = m;
    }
    const bool conv = crwlogicquest(convchck);
    // Comparing the box with convopen limits the work to a change of state: the fields are opened
    // from the working values once and saved to them once when the box is cleared.
    if (conv && !convopen) {
      fequestrealedwopen(convlim, workingreal(RefConvLim), false, false);
      fequestlabelmake(id, xin + 2.f, 6, "in", "L");
      openupdown(convcycl, working(RefConvCycl), 9999);
    } else if (!conv && convopen) {
      fequestrealfromedw(convlim, workingreal(RefConvLim));
      fequestintfromedw(convcycl, working(RefConvCycl));
      fequestedwclose(convlim);
      fequestedwclose(convcycl);
      fequestlabelremove(id, xin + 2.f, 6, "in", "L");
    }
    convopen = conv;
    if (crwlogicquest(disable)) {
      if (edwstatequest(uisolim) != 1) {
        // A limit of zero would mean off, so switching the box on with no positive limit supplies
        // a starting one: 15 when AdpInB is set, otherwise 0.2.
        if (!(workingreal(RefUisoLim) > 0.f)) workingreal(RefUisoLim) = cm4.AdpInB != 0 ? 15.f : 0.2f;
        fequestrealedwopen(uisolim, workingreal(RefUisoLim), false, false);
      }
    } else if (edwstatequest(uisolim) == 1) {
      fequestrealfromedw(uisolim, workingreal(RefUisoLim));
      fequestedwclose(uisolim);
    }
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich == 0) {
        refint(RefKeyDynam) = refselected(method, 3);
        // With no method selected the three fields are closed, so they are not read and the stored
        // numbers stay.
        if (refint(RefKeyDynam) != 0) {
          fequestrealfromedw(tol, refreal(RefTolDynam));
          fequestrealfromedw(factor, refreal(RefRedDynam));
          fequestintfromedw(ncdynam, refint(RefNcDynam));
          // The parameter of the method not chosen goes back to its default: method 1 resets
          // RefMarqLam and method 2 resets RefDamp.
          refdefault(refint(RefKeyDynam) == 1 ? RefMarqLam : RefDamp);
        }
        refint(RefConvChck) = crwlogicquest(convchck) ? 1 : 0;
        // Clearing the box stores 0, which is what makes it appear cleared when the dialog is next
        // opened.
        if (crwlogicquest(disable))
          fequestrealfromedw(uisolim, refreal(RefUisoLim));
        else
          refreal(RefUisoLim) = 0.f;
        // The limit and cycle fields are open only while the box is set, so they are read under
        // that condition.
        if (refint(RefConvChck) == 1) {
          fequestrealfromedw(convlim, refreal(RefConvLim));
          fequestintfromedw(convcycl, refint(RefConvCycl));
        }
      }
      break;
    }
    // Check box events need no handling here, because the top of the loop reads the boxes again
    // and adjusts the fields.
    if (event.CheckType != kEventCheckBox) nebylosetren();
    refhandled();
  }
  fequestremove(id);
}

}  // namespace vorn
