/*
 * Edits the atoms from..to in one window with two modes: define mode sets name, type, ADP type,
 * multipole level and wave counts, edit mode sets the basic parameters and opens further dialogs.
 * Each pass of the main loop lets showdefine or showedit bring the items into line with the Editor
 * record, waits for an event and passes it to handle. Before the atom or the mode changes, leave
 * must store what the items hold, because the next show call overwrites them. Setting shown to 0
 * makes the next pass load the atom again from the model.
 */
#include "editm40/parameters/em40editatoms.h"

#include <algorithm>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/editm40.h"
#include "editm40/parameters/em40editadp.h"
#include "editm40/parameters/em40editmodpar.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "editm40/parameters/em40pointgroup.h"
#include "editm40/modulation/em40switchbetau.h"
#include "editm40/atoms/em40updateatom.h"
#include "editm40/modulation/zmtf.h"
#include "files/dialogs/selatoms.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/window/drawing.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "platform/files/wholefiles.h"
#include "refine/constraints/atspec.h"
#include "refine/commands/equation.h"
#include "refine/constraints/seteq.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

constexpr float Width = 270.f;

// Kept as a record because removing a label takes the same position, text and justification as
// drawing it.
struct Label {
  float x;
  int line;
  std::string text;
  std::string just;
};

struct Editor {
  int id = 0, from = 0, to = 0, mol = 0, iref = 0;
  // cur and mode are what is wanted, shown and shownmode what the items hold now. The differences
  // tell the show functions what to redraw; shownmode -1 makes the first pass a change of mode.
  int cur = 0, shown = 0, mode = 0, shownmode = -1;
  // The shown atom's descriptors.
  std::string name;
  // mult1 is the multipole level + 1: 1 is none, 2 is kappa, and from 3 on the order is mult1 - 3.
  // first is the atom's first key and nbasic the number of basic rows in use.
  int adp = 0, type = 0, mult1 = 1, first = 0, nbasic = 5;
  int counts[MaxModKind] = {};
  // The values the define items were last drawn for; -1 forces a redraw.
  int adpshown = -1, typeshown = -1, multshown = -1;
  bool multipoles = false, modulated = false;
  // Items.
  int crwdefine = 0, crwedit = 0, eudnumber = 0, butlist = 0, edwname = 0, edwtype = 0, typeup = 0,
      typedown = 0, butsite = 0;
  int crwadp = 0, eudanh = 0;
  int crwmult = 0, edwaxis[2] = {}, axisup[2] = {}, axisdown[2] = {}, edwdef[2] = {}, crwhand = 0, edwpg = 0,
      buthm = 0, butsf = 0;
  int crwcrenel = 0, crwsaw = 0, eudwaves = 0;
  int edw1 = 0, crw1 = 0, butkeys = 0, butadp = 0, butmult = 0, butmod[MaxModKind] = {};
  std::vector<Label> definelabels, editlabels, fixed;
  bool refocus = false;  // the cursor was put back into a refused field
};

// The number field shows atom k of the range (its bounds set again, else it falls back to 0).
void shownumber(Editor& e, int k) {
  fequestintedwopen(e.eudnumber, k, false);
  fequesteudopen(e.eudnumber, 1, e.to - e.from + 1, 1, 0.f, 0.f, 0.f);
}

bool isopen(int edwi) { return edwi > 0 && edwstatequest(edwi) == 1; }

void makelabels(Editor& e, std::vector<Label>& ls) {
  for (const Label& l : ls) fequestlabelmake(e.id, l.x, l.line, l.text, l.just);
}
void removelabels(Editor& e, std::vector<Label>& ls) {
  for (const Label& l : ls) fequestlabelremove(e.id, l.x, l.line, l.text, l.just);
}

// Points at the running editor's refocus flag, so that focus can set it without being given the
// Editor. It is null while no dialog runs.
bool* refocused = nullptr;

void focus(int local) {
  if (refocused) *refocused = true;
  // Replaces the current event by one for the given window, which the next fequestevent call then
  // finds. The main loop must not use this event up, hence the flag.
  event.EventType = kEventEditWindow;
  event.EventNumber = local;
  event.EventNumberAbs = edw.EdwFr + local - 1;
}

std::vector<std::string> typenames() {
  std::vector<std::string> v;
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    v.emplace_back(usedpart(atomy.AtTypeFull(t, metrics.KPhase)));
  return v;
}

std::string typename_(int t) {
  // A type number out of range gives an empty text instead of a read outside the table.
  return t >= 1 && t <= atomy.NAtFormula ? std::string(usedpart(atomy.AtTypeFull(t, metrics.KPhase))) : "";
}

// ADP conversions in the stored (beta) form.
void convertadp(int i, int from, int to) {
  if (from == to) return;
  // While the dialog runs, the ADPs are held as U when AdpInB is 0. The zmtf conversions need
  // beta, so the atom is switched before them and back after them.
  const bool u = cm4.AdpInB == 0;
  if (u) em40switchbetau(1, i);
  // Targets 1, 2 and 0 are the ones converted here. For an order of 3 or more nothing happens at
  // this point; the order stays in the Editor and goes to the atom through leave.
  if (to == 1) {
    if (from == 0) zmtf02(i);
    if (cm4.AdpType(i) >= 2) zmtf21(i);
  } else if (to == 2) {
    if (from == 1) zmtf12(i);
    else if (from == 0) zmtf02(i);
  } else if (to == 0) {
    // An isotropic atom has to become harmonic first, since zmtf20 starts from the harmonic form.
    if (from == 1) zmtf12(i);
    zmtf20(i, 1);
  }
  if (u) em40switchbetau(0, i);
}

// The text of an axis definition as shown: no leading blank, numbers in their shortest form.
std::string showndef(const std::string& def) {
  std::string s(usedpart(def));
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  float v[3] = {};
  int n = 0;
  {
    // p and end point into t, so t has to stay unchanged during the scan.
    std::string t = s;
    char* end = nullptr;
    const char* p = t.c_str();
    for (n = 0; n < 3; ++n) {
      v[n] = std::strtof(p, &end);
      if (end == p) break;
      p = end;
    }
    while (*p == ' ') ++p;
    // Exactly three numbers with nothing but blanks after them count as a point; other text, such
    // as an atom name, is returned as it stands. "0.500000 0.000000 1.000000" becomes "0.5 0 1".
    if (n < 3 || *p != '\0') return s;
  }
  std::string out;
  for (int k = 0; k < 3; ++k) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v[k]));
    out += (k ? " " : "") + std::string(b);
  }
  return out;
}

// ---- define mode ----

void showwaves(Editor& e) {
  if (!e.modulated) return;
  // Kind 1 is occupancy, kind 2 position and kind k from 3 on the ADP terms of order k - 1. An
  // atom with adp 4 thus gets 5 fields, while a TLS atom gets the first 3.
  int nk = std::min(e.adp, 6) + 1;
  if (e.mol > 0 && e.adp == 0) nk = 3;
  for (int k = 1; k <= MaxModKind; ++k) {
    const int w = e.eudwaves + k - 1;
    if (k <= std::max(nk, 2)) {
      fequestintedwopen(w, e.counts[k - 1], false);
      fequesteudopen(w, 0, MaxWave, 1, 0.f, 0.f, 0.f);
    } else {
      // A kind that no longer applies loses its count too, or leave would pass on waves whose
      // field is closed.
      e.counts[k - 1] = 0;
      fequestedwclose(w);
    }
  }
}

void showmultipole(Editor& e) {
  if (!e.multipoles) return;
  const int s = e.mult1;
  // The three radio buttons stand for mult1 1, 2 and 3 or more; mult1 = 5 ticks the third and
  // shows order 2 in the field beside it.
  for (int k = 0; k < 3; ++k) fequestcrwopen(e.crwmult + k, k + 1 == std::min(3, s));
  if (s < 3) {
    fequestedwclose(em40c.EudMultOrder);
    for (int a = 0; a < 2; ++a) {
      fequestedwclose(e.edwaxis[a]);
      fequestedwclose(e.edwdef[a]);
      // State 4 goes with the closed windows beside the arrows, state 1 with the open ones.
      fequestupdownopen(e.axisup[a], 4);
      fequestupdownopen(e.axisdown[a], 4);
    }
    fequestcrwclose(e.crwhand);
    fequestedwclose(e.edwpg);
    fequestbuttonclose(e.buthm);
    fequestbuttonclose(e.butsf);
    return;
  }
  const int i = e.cur;
  fequestintedwopen(em40c.EudMultOrder, s - 3, false);
  fequesteudopen(em40c.EudMultOrder, 0, 7, 1, 0.f, 0.f, 0.f);
  const std::string axes(usedpart(cm4.AtLocAxes(i)));
  for (int a = 0; a < 2; ++a) {
    // The two axis letters share one string, the first row taking character 0 and the second
    // character 1. A shorter string leaves the window empty.
    fequeststringedwopen(e.edwaxis[a], axes.size() > static_cast<std::size_t>(a) ? axes.substr(a, 1) : "");
    fequestupdownopen(e.axisup[a], 1);
    fequestupdownopen(e.axisdown[a], 1);
    fequeststringedwopen(e.edwdef[a], showndef(cm4.AtLocAtoms(a + 1, i)));
  }
  // A stored "-" means left handed; anything else ticks the box.
  fequestcrwopen(e.crwhand, usedpart(cm4.AtLocSign(i)) != "-");
  fequeststringedwopen(e.edwpg, usedpart(cm4.AtLocPG(i)));
  fequestbuttonopen(e.buthm, 1);
  fequestbuttonopen(e.butsf, 1);
}

void showdefine(Editor& e) {
  const int i = e.cur;
  // Change of mode: the edit items are cleared away first, as both modes use the same area of the
  // window.
  if (e.shownmode != 0) {
    removelabels(e, e.fixed);
    e.fixed.clear();
    removelabels(e, e.editlabels);
    for (int r = 0; r < 10; ++r) em40closeparrow(e.edw1 + r, e.crw1 + r);
    for (int b = 0; b < 3; ++b) fequestbuttonclose(e.butkeys + b);
    fequestbuttonclose(e.butadp);
    fequestbuttonclose(e.butmult);
    for (int k = 0; k < MaxModKind; ++k) fequestbuttonclose(e.butmod[k]);
    makelabels(e, e.definelabels);
    for (int k = 0; k < 3; ++k) fequestcrwopen(e.crwadp + k, false);
    if (e.multipoles)
      for (int k = 0; k < 3; ++k) fequestcrwopen(e.crwmult + k, false);
    // The radio buttons above were reopened unticked, so the sections below have to run and tick
    // the right ones.
    e.adpshown = e.typeshown = e.multshown = -1;
  }
  // Loads the descriptors when the atom or the mode is new. On other passes this is skipped,
  // because it would replace choices that are still held in the Editor.
  if (e.shown != i || e.shownmode != 0) {
    em40updateatom(i, e.name, e.adp, e.type, e.counts, e.mult1, e.first, e.nbasic);
    fequeststringedwopen(e.edwname, usedpart(e.name));
    if (e.modulated) {
      fequestcrwopen(e.crwcrenel, cm4.ModFun(i, 1) != 0);
      fequestcrwopen(e.crwsaw, cm4.ModFun(i, 2) != 0);
    }
    // Two atoms may agree in ADP type and multipole level and still differ in wave counts or axes,
    // so equal numbers must not skip the redraw.
    e.adpshown = e.typeshown = e.multshown = -1;
  }
  if (e.adp != e.adpshown) {
    // Type 0 and the orders from 3 on share the third button, whose label depends on whether the
    // atom is in a molecule.
    const int radio = e.adp == 0 ? 3 : std::min(3, e.adp);
    for (int k = 0; k < 3; ++k) fequestcrwopen(e.crwadp + k, k + 1 == radio);
    if (e.adp >= 3) {
      fequestintedwopen(e.eudanh, e.adp, false);
      fequesteudopen(e.eudanh, 3, 6, 1, 0.f, 0.f, 0.f);
    } else {
      fequestedwclose(e.eudanh);
    }
    // The set of wave fields depends on the ADP order, so it is redrawn with it.
    showwaves(e);
    e.adpshown = e.adp;
  }
  if (e.mult1 != e.multshown) {
    showmultipole(e);
    e.multshown = e.mult1;
  }
  if (e.type != e.typeshown) {
    fequeststringedwopen(e.edwtype, typename_(e.type));
    fequestupdownopen(e.typeup, 1);
    fequestupdownopen(e.typedown, 1);
    e.typeshown = e.type;
  }
}

// ---- edit mode ----

void showedit(Editor& e) {
  const int i = e.cur;
  if (e.shownmode != 1) {
    fequestedwclose(e.edwname);
    fequestedwclose(e.edwtype);
    fequestupdownopen(e.typeup, 4);
    fequestupdownopen(e.typedown, 4);
    removelabels(e, e.definelabels);
    for (int k = 0; k < 3; ++k) fequestcrwclose(e.crwadp + k);
    fequestedwclose(e.eudanh);
    if (e.multipoles) {
      // handle leaves a typed order in its window, so it is read here before the window closes.
      // Order 4 gives mult1 = 7, and zmmult is called with level 6.
      if (e.mult1 >= 3 && isopen(em40c.EudMultOrder)) {
        int order = 0;
        fequestintfromedw(em40c.EudMultOrder, order);
        e.mult1 = order + 3;
        zmmult(i, e.mult1 - 1);
      }
      for (int k = 0; k < 3; ++k) fequestcrwclose(e.crwmult + k);
      e.multshown = 0;
      showmultipole(e);  // closes the order items
      // Closed outright as well, since showmultipole opens these items when mult1 is 3 or more.
      fequestedwclose(em40c.EudMultOrder);
      for (int a = 0; a < 2; ++a) {
        fequestedwclose(e.edwaxis[a]);
        fequestedwclose(e.edwdef[a]);
        fequestupdownopen(e.axisup[a], 4);
        fequestupdownopen(e.axisdown[a], 4);
      }
      fequestcrwclose(e.crwhand);
      fequestedwclose(e.edwpg);
      fequestbuttonclose(e.buthm);
      fequestbuttonclose(e.butsf);
    }
    if (e.modulated) {
      fequestcrwclose(e.crwcrenel);
      fequestcrwclose(e.crwsaw);
      for (int k = 0; k < MaxModKind; ++k) fequestedwclose(e.eudwaves + k);
    }
    makelabels(e, e.editlabels);
    for (int b = 0; b < 3; ++b) fequestbuttonopen(e.butkeys + b, 1);
  }
  // With the same atom and mode the rows are left alone, otherwise each event would overwrite
  // typed values that are not stored yet.
  if (e.shown == i && e.shownmode == 1) return;
  em40updateatom(i, e.name, e.adp, e.type, e.counts, e.mult1, e.first, e.nbasic);
  removelabels(e, e.fixed);
  e.fixed.clear();
  e.fixed.push_back({100.f, 3, std::string(usedpart(e.name)), "L"});
  e.fixed.push_back({162.f, 3, typename_(e.type), "L"});
  makelabels(e, e.fixed);
  // State 1 makes the button usable and state 3 shows it without use. The ADP dialog starts at
  // order 3, so lower types have nothing for it to edit.
  fequestbuttonopen(e.butadp, e.adp >= 3 ? 1 : 3);
  if (e.butmult > 0) fequestbuttonopen(e.butmult, e.mult1 >= 2 ? 1 : 3);
  // Kinds without a button keep number 0 and are skipped; a kind with no waves has nothing to
  // edit.
  for (int k = 1; k <= MaxModKind; ++k)
    if (e.butmod[k - 1] > 0) fequestbuttonopen(e.butmod[k - 1], e.counts[k - 1] > 0 ? 1 : 3);
  for (int r = 1; r <= 10; ++r) {
    if (r <= e.nbasic) em40openparrow(e.id, e.edw1 + r - 1, e.crw1 + r - 1, e.first + r - 1);
    else em40closeparrow(e.edw1 + r - 1, e.crw1 + r - 1);
  }
}

// Stores what the shown atom's items hold (the atom is left).
void leave(Editor& e) {
  // After a reload was asked for, shown is 0 and the items no longer stand for an atom, so nothing
  // may be stored from them.
  if (e.shown <= 0) return;
  const int i = e.shown;
  if (e.shownmode == 0) {
    // The call gets a copy of mult1 that it may change, and the result is taken back into the
    // Editor.
    int mult1 = e.mult1;
    em40updateatomspecial(i, e.mol, e.name, e.first, e.type, e.adp, mult1, e.counts);
    e.mult1 = mult1;
  } else if (e.shownmode == 1) {
    em40atomnewbasic(i, cm4.AtParFirst(i), e.edw1, e.crw1, e.nbasic);
  }
}

void resetadp(Editor& e) {
  const int i = e.cur;
  // Isotropic and TLS atoms have no six harmonic terms to reset, so the button does nothing for
  // them.
  if (cm4.AdpType(i) < 2) return;
  const bool u = cm4.AdpInB == 0;
  if (u) em40switchbetau(1, i);
  const int part = cm4.AtPart(i) >= 1 ? cm4.AtPart(i) : 1;
  const float* c = &metrics.SinThLCoef(1, part, metrics.KPhase);
  // Set in beta form, between the two switches. The first three terms take 2.5 times their
  // coefficient and the mixed ones half of that, 1.25.
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = (k <= 3 ? 2.5f : 1.25f) * c[k - 1];
  if (u) em40switchbetau(0, i);
  // Rows 5 to 10 show the six terms just set; rows 1 to 4 keep what was typed.
  for (int r = 5; r <= 10; ++r) em40openparrow(e.id, e.edw1 + r - 1, e.crw1 + r - 1, e.first + r - 1);
}

void sitesymmetry(Editor& e) {
  const int i = e.cur;
  // Stores the typed state first, so that the restrictions work on what the user sees.
  leave(e);
  if (e.shownmode == 0) {
    // The definition applied, the define items show the stored state again.
    e.shown = 0;
  }
  // Emptied so that the equations found below are those of this atom alone.
  equation.NEq = 0;
  equation.NEqUser = 0;
  // The restrictions reload the phase's saved switches; they must be the shown ones.
  savephase();
  // The listing unit is opened on a scratch file for the duration and the file is deleted
  // afterwards. If it cannot be opened, the restrictions are skipped.
  const std::string scratch = std::string(usedpart(file.StructureName)) + "_pom.tmp";
  openfile(units.ListingUnit, scratch, "formatted", "unknown");
  if (units.ErrFlag == 0) {
    const bool u = cm4.AdpInB == 0;
    if (u) em40switchbetau(1, i);
    const int code = cm4.AtMolFlag(i);
    // For an atom in a molecule the last argument moves with it: iref belongs to the atom from, so
    // the third atom of the range gets iref + 2.
    if (e.mol > 0 && code > 0) atspec(i, i, code, e.mol, e.iref + (i - e.from));
    else atspec(i, i, 0, 0, 0);
    // A parameter that an equation determines must not be refined by itself, so its key is
    // cleared. This includes equations with no independent parameter, where EqNInd is 0.
    for (int q = 1; q <= equation.NEq; ++q)
      if (equation.EqNInd(q) >= 0 && equation.EqDep(q) > 0) keys.Key(equation.EqDep(q)) = 0;
    apeq(0, 0, 0);
    if (u) em40switchbetau(0, i);
    unitclose(units.ListingUnit);
  }
  deletefile(scratch);
  e.shown = 0;
}

// Name typed into the name field: ok when it may be taken over.
void checkname(Editor& e) {
  std::string t(usedpart(edwstringquest(e.edwname)));
  uprat(t);
  int flag = 0, code = 0;
  atcheck(t, flag, code);
  // The characters of name patterns are refused even where the rest names an atom.
  if (t.find_first_of("#*?[]") != std::string::npos) flag = 1;
  if (flag == 1) {
    fechybne(-1.f, -1.f, "Unacceptable symbol in the atom name", "", 0, 2);
  } else if (flag == 2 && code != e.cur) {
    fechybne(-1.f, -1.f, "The atom name already exists", "", 0, 2);
  } else {
    // Kept in the Editor for now; the atom itself is renamed when leave applies the definition.
    e.name = tofield(t, 8);
    fequeststringedwopen(e.edwname, t);
    return;
  }
  // The refusal has been reported, so the error flag is cleared before it can affect later calls;
  // then the old name and the cursor are put back.
  units.ErrFlag = 0;
  fequeststringedwopen(e.edwname, usedpart(e.name));
  focus(e.edwname);
}

void checktype(Editor& e) {
  std::string t(usedpart(edwstringquest(e.edwtype)));
  uprat(t);
  std::vector<std::string> names = typenames();
  // An index below 1 means that the text matches none of the types in the formula.
  const int k = ktat(names.data(), static_cast<int>(names.size()), t);
  if (k < 1) {
    fechybne(-1.f, -1.f, "Atomic type not present on M50 file", "", 0, 2);
    units.ErrFlag = 0;
    fequeststringedwopen(e.edwtype, typename_(e.type));
    focus(e.edwtype);
    return;
  }
  e.type = k;
  fequeststringedwopen(e.edwtype, typename_(k));
}

void checkaxis(Editor& e, int a) {
  std::string t(usedpart(edwstringquest(e.edwaxis[a])));
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t != "x" && t != "y" && t != "z") {
    fechybne(-1.f, -1.f, "the axis symbol is incorrect", "", 0, 2);
    units.ErrFlag = 0;
    const std::string axes(usedpart(cm4.AtLocAxes(e.cur)));
    fequeststringedwopen(e.edwaxis[a], axes.size() > static_cast<std::size_t>(a) ? axes.substr(a, 1) : "");
    focus(e.edwaxis[a]);
    return;
  }
  // Padding to two characters makes sure that position a exists. With "zx" stored, typing y in the
  // second row gives "zy". Unlike name and type, this goes to the atom at once.
  std::string axes = tofield(cm4.AtLocAxes(e.cur), 2);
  axes[static_cast<std::size_t>(a)] = t[0];
  cm4.AtLocAxes(e.cur) = axes;
  fequeststringedwopen(e.edwaxis[a], t);
}

void checkdef(Editor& e, int a) {
  std::string t(usedpart(edwstringquest(e.edwdef[a])));
  // An empty field is accepted without a message and leaves the stored definition as it is.
  if (t.empty()) return;
  float x[3] = {};
  std::string err;
  int ierr = 0;
  // Called for its check only: the coordinates in x are dropped and the typed text itself is
  // stored, so a definition by atom name stays one.
  crlgetxfromatstring(t, 0, x, err, ierr);
  if (ierr == 1) {
    fechybne(-1.f, -1.f, "in the definition of local coordinate system", usedpart(err), 0, 2);
    units.ErrFlag = 0;
    fequeststringedwopen(e.edwdef[a], showndef(cm4.AtLocAtoms(a + 1, e.cur)));
    focus(e.edwdef[a]);
    return;
  }
  cm4.AtLocAtoms(a + 1, e.cur) = tofield(usedpart(edwstringquest(e.edwdef[a])), 27);
}

void checkpg(Editor& e) {
  std::string stored;
  // A result of 0 means an unknown symbol. Otherwise stored receives the spelling that is kept and
  // shown.
  if (em40pointgroup(std::string(usedpart(edwstringquest(e.edwpg))), stored) == 0) {
    fechybne(-1.f, -1.f, "wrong point group symbol", "", 0, 2);
    units.ErrFlag = 0;
    fequeststringedwopen(e.edwpg, usedpart(cm4.AtLocPG(e.cur)));
    focus(e.edwpg);
    return;
  }
  cm4.AtLocPG(e.cur) = tofield(stored, 8);
  fequeststringedwopen(e.edwpg, stored);
}

void choosepg(Editor& e, bool hm) {
  std::vector<std::string> names;
  for (int k = 1; k <= pointgroupssymbols.NPointGroups; ++k)
    names.emplace_back(hm ? pointgroupssymbols.PGSymbolHM(k) : pointgroupssymbols.PGSymbolSF(k));
  std::string dummy;
  // The result of em40pointgroup numbers both symbol lists, so it preselects the present group in
  // either notation. An unknown symbol starts at the first line.
  int chosen = std::max(em40pointgroup(cm4.AtLocPG(e.cur), dummy), 1), ich = 0;
  seloneatom("Select point group", names.data(), chosen, static_cast<int>(names.size()), ich);
  if (ich != 0 || chosen < 1) return;
  const std::string s(usedpart(names[static_cast<std::size_t>(chosen - 1)]));
  cm4.AtLocPG(e.cur) = tofield(s, 8);
  fequeststringedwopen(e.edwpg, s);
}

void special(Editor& e, int box, int count, int other) {
  int n = e.counts[count - 1];
  // Takes a count that was typed but not read yet, so that the change below starts from what the
  // field shows.
  fequestintfromedw(e.eudwaves + count - 1, n);
  if (crwlogicquest(box)) {
    // The special function takes one wave of its kind: ticking the box turns 2 into 3 and clearing
    // it gives 2 again, never less than 0. The two functions exclude each other, so the other box
    // is cleared.
    ++n;
    if (crwlogicquest(other)) fequestcrwopen(other, false);
  } else {
    n = std::max(n - 1, 0);
  }
  e.counts[count - 1] = n;
  fequestintedwopen(e.eudwaves + count - 1, n, false);
  fequesteudopen(e.eudwaves + count - 1, 0, MaxWave, 1, 0.f, 0.f, 0.f);
}

void setadp(Editor& e, int order) {
  if (order == e.adp) return;
  // The conversion runs at once and starts from the present type, so e.adp may change only after
  // it. The first key is then read again from the atom.
  convertadp(e.cur, e.adp, order);
  e.adp = order;
  e.first = cm4.AtParFirst(e.cur);
}

void make(Editor& e) {
  const int ncount = e.to - e.from + 1;
  e.id = nextquestid();
  fequestcreate(e.id, -1.f, -1.f, Width, 0, 11, "Atom edit", 0, colors.ColorLightGray, 0, em40oklock());
  const float cx = Width / 2.f;
  fequestcrwmake(e.id, cx - 70.f + defsize.CrwXd + 3.f, 1, cx - 70.f, 1, "De%fine mode", "L", defsize.CrwXd,
                 defsize.CrwYd, 1, 1);
  // The number of a new item is found only in the LastMade fields, so it has to be taken before
  // the next item of that kind is made.
  e.crwdefine = cross.CrwLastMade;
  fequestcrwmake(e.id, cx + 20.f + defsize.CrwXd + 3.f, 1, cx + 20.f, 1, "%Edit mode", "L", defsize.CrwXd,
                 defsize.CrwYd, 1, 1);
  e.crwedit = cross.CrwLastMade;
  fequestcrwopen(e.crwdefine, true);
  fequestcrwopen(e.crwedit, false);
  fequestlinemake(e.id, 2);
  fequesteudmake(e.id, 5.f, 3, 15.f, 3, "%#", "L", 20.f, defsize.EdwYd, 1);
  e.eudnumber = edw.EdwLastMade;
  fequestintedwopen(e.eudnumber, 1, false);
  fequesteudopen(e.eudnumber, 1, ncount, 1, 0.f, 0.f, 0.f);
  fequestbuttonmake(e.id, 48.f, 3, 22.f, defsize.ButYd, "%List");
  e.butlist = but.ButtonLastMade;
  // With a single atom there is nothing to choose, so the button is shown in state 3.
  fequestbuttonopen(e.butlist, ncount > 1 ? 1 : 3);
  fequestedwmake(e.id, 75.f, 3, 100.f, 3, "%Name", "L", 40.f, defsize.EdwYd, 1);
  e.edwname = edw.EdwLastMade;
  fequestedwmake(e.id, 145.f, 3, 162.f, 3, "%Type", "L", 25.f, defsize.EdwYd, 1);
  e.edwtype = edw.EdwLastMade;
  fequestupdownmake(e.id, 188.f, 3, defsize.UpDownXd, defsize.UpDownYd / 2.f, "up");
  e.typeup = updownc.UpDownLastMade;
  fequestupdownmake(e.id, 188.f, 3, defsize.UpDownXd, defsize.UpDownYd / 2.f, "down");
  e.typedown = updownc.UpDownLastMade;
  const std::string site = "Appl%y site symmetry";
  const float ws = fetxlengthunder(site) + 6.f;
  fequestbuttonmake(e.id, Width - 3.f - ws, 3, ws, defsize.ButYd, site);
  e.butsite = but.ButtonLastMade;
  fequestbuttonopen(e.butsite, 1);
  // ADP column.
  const bool second = e.modulated || e.multipoles;
  e.definelabels.push_back({second ? 5.f : cx, 4, "ADP parameter(s):", second ? "L" : "C"});
  // The third choice differs: atoms of a molecule can take their ADPs from its TLS, others can go
  // anharmonic. handle makes the same distinction when the button is pressed.
  const char* adplabels[3] = {"%isotropic", "%harmonic", e.mol > 0 ? "%Use TLS" : "%anharmonic"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(e.id, 17.f + defsize.CrwXd + 3.f, 5 + k, 17.f, 5 + k, adplabels[k], "L", defsize.CrwXd,
                   defsize.CrwYd, 1, 2);
    // The first number of the group is enough, since the others follow it as crwadp + k.
    if (k == 0) e.crwadp = cross.CrwLastMade;
  }
  fequesteudmake(e.id, 60.f, 7, 70.f, 7, "->", "L", 15.f, defsize.EdwYd, 1);
  e.eudanh = edw.EdwLastMade;
  if (e.multipoles) {
    e.definelabels.push_back({90.f, 4, "Multipole parameter(s):", "L"});
    const char* ml[3] = {"n%one", "%kappa", "o%rder"};
    for (int k = 0; k < 3; ++k) {
      fequestcrwmake(e.id, 95.f + defsize.CrwXd + 3.f, 5 + k, 95.f, 5 + k, ml[k], "L", defsize.CrwXd, defsize.CrwYd,
                     1, 3);
      if (k == 0) e.crwmult = cross.CrwLastMade;
    }
    fequesteudmake(e.id, 118.f, 7, 126.f, 7, "->", "L", 15.f, defsize.EdwYd, 1);
    // Kept in the shared em40c block rather than in the Editor; the wave fields and the crenel and
    // saw-tooth boxes are entered there as well.
    em40c.EudMultOrder = edw.EdwLastMade;
    e.definelabels.push_back({150.f, 4, "Local coordinate system:", "L"});
    for (int a = 0; a < 2; ++a) {
      fequestedwmake(e.id, 150.f, 5 + a, 150.f, 5 + a, " ", "L", 12.f, defsize.EdwYd, 1);
      e.edwaxis[a] = edw.EdwLastMade;
      fequestupdownmake(e.id, 163.f, 5 + a, defsize.UpDownXd, defsize.UpDownYd / 2.f, "up");
      e.axisup[a] = updownc.UpDownLastMade;
      fequestupdownmake(e.id, 163.f, 5 + a, defsize.UpDownXd, defsize.UpDownYd / 2.f, "down");
      e.axisdown[a] = updownc.UpDownLastMade;
      fequestedwmake(e.id, 172.f, 5 + a, 172.f, 5 + a, " ", "L", Width - 175.f, defsize.EdwYd, 1);
      e.edwdef[a] = edw.EdwLastMade;
    }
    fequestcrwmake(e.id, 150.f + defsize.CheckXd + 3.f, 7, 150.f, 7, "Ri%ght handed system", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    e.crwhand = cross.CrwLastMade;
    fequestedwmake(e.id, 150.f, 8, 150.f, 9, "%Point group:", "L", 40.f, defsize.EdwYd, 1);
    e.edwpg = edw.EdwLastMade;
    fequestbuttonmake(e.id, 150.f, 10, 80.f, defsize.ButYd, "Her%mann-Mauguin short");
    e.buthm = but.ButtonLastMade;
    fequestbuttonmake(e.id, 150.f, 11, 80.f, defsize.ButYd, "S%choenflies");
    e.butsf = but.ButtonLastMade;
  }
  if (e.modulated) {
    e.definelabels.push_back({105.f, 4, "Modulation waves:", "L"});
    const std::string wl[MaxModKind] = {"%Occupancy", "%Position", "ADP %2nd", "ADP %3rd", "ADP %4th", "ADP %5th",
                                        "ADP %6th"};
    for (int k = 0; k < MaxModKind; ++k) {
      fequesteudmake(e.id, 95.f, 5 + k, 140.f, 5 + k, wl[k], "L", 15.f, defsize.EdwYd, 1);
      if (k == 0) e.eudwaves = edw.EdwLastMade;
    }
    em40c.EudWaves = e.eudwaves;
    fequestcrwmake(e.id, 175.f + defsize.CheckXd + 3.f, 5, 175.f, 5, "Use %crenel", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    e.crwcrenel = em40c.CrwCrenel = cross.CrwLastMade;
    fequestcrwmake(e.id, 175.f + defsize.CheckXd + 3.f, 6, 175.f, 6, "Use %saw-tooth", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    e.crwsaw = em40c.CrwSawTooth = cross.CrwLastMade;
  }
  makelabels(e, e.definelabels);
  // Edit-mode items, closed.
  for (int r = 1; r <= 10; ++r) {
    const int col = (r - 1) % 4;
    int ie = 0, ic = 0;
    femakeparedwcrw(e.id, 5.f + col * 67.f, 25.f + col * 67.f, 4 + (r - 1) / 4, " ", 0.f, false, false, ie, ic);
    if (r == 1) {
      e.edw1 = ie;
      e.crw1 = ic;
    }
  }
  for (int r = 0; r < 10; ++r) em40closeparrow(e.edw1 + r, e.crw1 + r);
  em40makekeybuttons(e.id, Width, 7, "Fi%x all", e.butkeys);
  for (int b = 0; b < 3; ++b) fequestbuttonclose(e.butkeys + b);
  const std::string l1 = "Edit special parameters:", l2 = "Edit modulation parameters:";
  e.editlabels.push_back({75.f, 3, "Name", "L"});
  e.editlabels.push_back({145.f, 3, "Type", "L"});
  e.editlabels.push_back({5.f, 9, l1, "L"});
  if (e.modulated) e.editlabels.push_back({5.f, 10, l2, "L"});
  // Both button lines start right of the longer of the two labels, so that their buttons line up.
  const float bx0 = 10.f + std::max(fetxlength(l1), e.modulated ? fetxlength(l2) : 0.f);
  auto button = [&](float& x, int line, const std::string& text) {
    // Fits the button to its text and moves x on by the width plus 10, so successive calls place
    // buttons side by side. They stay closed until edit mode opens them.
    const float w = fetxlengthunder(text) + 10.f;
    fequestbuttonmake(e.id, x, line, w, defsize.ButYd, text);
    fequestbuttonclose(but.ButtonLastMade);
    x += w + 10.f;
    return but.ButtonLastMade;
  };
  float x = bx0;
  e.butadp = button(x, 9, "A%DP");
  if (e.multipoles) e.butmult = button(x, 9, "%Multipole(s)");
  if (e.modulated) {
    x = bx0;
    e.butmod[0] = button(x, 10, "%Occupancy");
    e.butmod[1] = button(x, 10, "%Position");
    e.butmod[2] = button(x, 10, "ADP para%meters");
    // Waves of ADP order 3 and above are offered for atoms outside molecules. Entry k of butmod
    // belongs to kind k + 1, so "ADP 3rd" is entry 3 and kind 4.
    if (e.mol == 0) {
      x = bx0;
      for (int k = 3; k < MaxModKind; ++k) e.butmod[k] = button(x, 11, "ADP %" + std::to_string(k) + nty(k));
    }
  }
}

void handle(Editor& e) {
  const int t = event.CheckType, n = event.CheckNumber;
  const int i = e.cur;
  if (t == kEventEditWindow && n == e.eudnumber) {
    int k = e.cur - e.from + 1;
    fequestintfromedw(e.eudnumber, k);
    // Keeps a number outside the range from selecting an atom that does not belong to this dialog.
    k = std::clamp(k, 1, e.to - e.from + 1);
    if (e.from + k - 1 != e.cur) {
      // leave has to run before cur changes, while the items still show the old atom.
      leave(e);
      e.cur = e.from + k - 1;
    }
  } else if (t == kEventButton && n == e.butlist) {
    std::vector<std::string> names;
    for (int a = e.from; a <= e.to; ++a) names.push_back(cm4.Atom(a));
    int chosen = e.cur - e.from + 1, ich = 0;
    seloneatom("Select next atom", names.data(), chosen, static_cast<int>(names.size()), ich);
    fequestbuttonoff(e.butlist);
    if (ich == 0 && chosen >= 1 && e.from + chosen - 1 != e.cur) {
      leave(e);
      e.cur = e.from + chosen - 1;
      shownumber(e, chosen);
    }
  } else if (t == kEventCheckBox && (n == e.crwdefine || n == e.crwedit)) {
    const int mode = n == e.crwedit ? 1 : 0;
    if (mode != e.mode) {
      // Stores through the items of the old mode, which the next show call closes.
      leave(e);
      e.mode = mode;
    }
  } else if (t == kEventEditWindow && n == e.edwname) {
    checkname(e);
  } else if (t == kEventEditWindow && n == e.edwtype) {
    checktype(e);
  } else if (t == kEventUpDown && (n == e.typeup || n == e.typedown)) {
    fequestupdownoff(n);
    const std::vector<std::string> names = typenames();
    const int k = femenu(edwxminquest(e.edwtype), edwyminquest(e.edwtype), names, 1,
                         static_cast<int>(names.size()), 0, 0, 7);
    if (k >= 1) {
      e.type = k;
      fequeststringedwopen(e.edwtype, typename_(k));
    }
  } else if (t == kEventCheckBox && n >= e.crwadp && n < e.crwadp + 3) {
    const int r = n - e.crwadp + 1;
    // The third button means TLS, type 0, in a molecule and order 3 elsewhere; the field beside it
    // raises the order to 6 at most.
    setadp(e, r < 3 ? r : (e.mol > 0 ? 0 : 3));
  } else if (t == kEventEditWindow && n == e.eudanh) {
    int o = e.adp;
    fequestintfromedw(e.eudanh, o);
    setadp(e, std::clamp(o, 3, 6));
  } else if (e.multipoles && t == kEventCheckBox && n >= e.crwmult && n < e.crwmult + 3) {
    e.mult1 = n - e.crwmult + 1;
    if (e.mult1 == 3) {
      // A new multipole atom gets its default local system now, so that what is typed into
      // the axis rows is not replaced by the defaults when the definition is applied.
      if (cm4.MultOrder(i) < 2) zmmult(i, 2);
      // Drawn here rather than in the next pass, because the order window has to be open before
      // the cursor is put into it. multshown then spares a second redraw.
      e.multshown = -1;
      showmultipole(e);
      e.multshown = e.mult1;
      focus(em40c.EudMultOrder);
    }
  } else if (e.multipoles && t == kEventEditWindow && n == em40c.EudMultOrder) {
    // Read when the definition is applied.
  } else if (e.multipoles && t == kEventEditWindow && (n == e.edwaxis[0] || n == e.edwaxis[1])) {
    checkaxis(e, n == e.edwaxis[0] ? 0 : 1);
  } else if (e.multipoles && t == kEventUpDown &&
             (n == e.axisup[0] || n == e.axisdown[0] || n == e.axisup[1] || n == e.axisdown[1])) {
    fequestupdownoff(n);
    const int a = n == e.axisup[0] || n == e.axisdown[0] ? 0 : 1;
    const int k = femenu(edwxminquest(e.edwaxis[a]), edwyminquest(e.edwaxis[a]), {"x", "y", "z"}, 1, 3, 0, 0, 1);
    if (k >= 1) {
      // checkaxis reads its letter from the window, so the choice from the menu is written there
      // first.
      fequeststringedwopen(e.edwaxis[a], std::string(1, static_cast<char>('x' + k - 1)));
      checkaxis(e, a);
    }
  } else if (e.multipoles && t == kEventEditWindow && (n == e.edwdef[0] || n == e.edwdef[1])) {
    checkdef(e, n == e.edwdef[0] ? 0 : 1);
  } else if (e.multipoles && t == kEventCheckBox && n == e.crwhand) {
    cm4.AtLocSign(i) = crwlogicquest(e.crwhand) ? " " : "-";
  } else if (e.multipoles && t == kEventEditWindow && n == e.edwpg) {
    checkpg(e);
  } else if (e.multipoles && t == kEventButton && (n == e.buthm || n == e.butsf)) {
    fequestbuttonoff(n);
    choosepg(e, n == e.buthm);
  } else if (e.modulated && t == kEventCheckBox && n == e.crwcrenel) {
    // Crenel counts as an occupancy wave, kind 1, and saw-tooth below as a position wave, kind 2.
    special(e, e.crwcrenel, 1, e.crwsaw);
  } else if (e.modulated && t == kEventCheckBox && n == e.crwsaw) {
    special(e, e.crwsaw, 2, e.crwcrenel);
  } else if (e.modulated && t == kEventEditWindow && n >= e.eudwaves && n < e.eudwaves + MaxModKind) {
    fequestintfromedw(n, e.counts[n - e.eudwaves]);
  } else if (t == kEventButton && n == e.butsite) {
    sitesymmetry(e);
    fequestbuttonoff(n);
  } else if (t == kEventButton && n >= e.butkeys && n <= e.butkeys + 2) {
    // Starts at the second row, so these buttons leave the key of the first basic parameter as it
    // is.
    if (n < e.butkeys + 2) em40setkeyboxes(e.crw1 + 1, e.nbasic - 1, n == e.butkeys);
    else resetadp(e);
    fequestbuttonoff(n);
  } else if (t == kEventButton && n == e.butadp) {
    // The rows are stored before the other dialog opens, because shown = 0 has them filled from
    // the model again afterwards and unsaved typing would be lost. The two branches below do the
    // same.
    em40atomnewbasic(i, e.first, e.edw1, e.crw1, e.nbasic);
    em40editadp(i, e.adp, e.first, -1.f);
    fequestbuttonoff(n);
    e.shown = 0;
  } else if (t == kEventButton && e.butmult > 0 && n == e.butmult) {
    em40atomnewbasic(i, e.first, e.edw1, e.crw1, e.nbasic);
    em40editmultipole(i, e.mult1, e.first, -1.f);
    fequestbuttonoff(n);
    e.shown = 0;
  } else if (t == kEventButton && e.modulated && std::find(e.butmod, e.butmod + MaxModKind, n) != e.butmod + MaxModKind) {
    const int kind = static_cast<int>(std::find(e.butmod, e.butmod + MaxModKind, n) - e.butmod) + 1;
    em40atomnewbasic(i, e.first, e.edw1, e.crw1, e.nbasic);
    em40editmodpar(i, e.first, kind, cm4.WaveSin(kind, 1, i), cm4.WaveCos(kind, 1, i), anhk.RankComp(kind), 0);
    fequestbuttonoff(n);
    e.shown = 0;
  } else {
    nebylosetren();
    return;
  }
}

}  // namespace

void em40editatoms(int from, int to, int& ich) {
  // An empty range thus returns as if the dialog had been left without Ok.
  ich = 1;
  if (to < from) return;
  Editor e;
  e.from = from;
  e.to = to;
  e.cur = from;
  e.modulated = modul.NDim >= 4;
  // Modulation and multipoles exclude each other here, which lets both sets of items use the same
  // part of the window.
  e.multipoles = !e.modulated && baskeys.MultipoleModel != 0;
  // Atom number 0 switches the whole model from beta to U for as long as the dialog runs; the call
  // at the end undoes it.
  if (cm4.AdpInB == 0) em40switchbetau(0, 0);
  const int code = cm4.AtMolFlag(from);
  if (code > 0) {
    // Twenty codes belong to each molecule: code 20 gives molecule 1 and code 21 molecule 2. Just
    // the atom from is looked at, so the range must not mix molecules with free atoms.
    e.mol = (code - 1) / 20 + 1;
    int before = cm4.NAtIndLen;
    // Passes over the independent atoms and the copies in the earlier molecules. With 10 atoms and
    // a first molecule of 6 atoms in 2 positions, iref for molecule 2 is 10 + 12 + 1 = 23.
    for (int m = 1; m < e.mol; ++m) before += molecp.NMolPos(m) * molatoms(m);
    e.iref = before + 1;
  }
  make(e);
  refocused = &e.refocus;
  int flag = 0;
  for (;;) {
    if (e.mode == 0) showdefine(e);
    else showedit(e);
    // Set after the drawing, since the show functions compare against the previous values.
    e.shown = e.cur;
    e.shownmode = e.mode;
    fequestevent(e.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // An event that is the check point itself is used up; a validation's check point leaves
    // the event that caused it, and a refusal leaves the cursor's event, for the next pass.
    const bool itself =
        event.EventType == event.CheckType && event.EventNumber == event.CheckNumber;
    handle(e);
    // A key (Tab) that moved the focus has done its work as well.
    const bool key = event.EventType == kEventKey;
    if (!e.refocus && (key || (itself && event.EventType == event.CheckType && event.EventNumber == event.CheckNumber)))
      eventdone();
    e.refocus = false;
    // Covers both a new atom and a forced reload, so the number field agrees with cur before the
    // next drawing.
    if (e.shown != e.cur) shownumber(e, e.cur - e.from + 1);
  }
  // Runs before the switch back to beta, because the rows hold values in the form shown.
  leave(e);
  if (ich == 0) {
    // The model-wide switch follows from the atoms: it stays on as long as one of the independent
    // atoms has a multipole level above 0.
    int on = 0;
    for (int a = 1; a <= cm4.NAtIndLen; ++a)
      if (cm4.MultOrder(a) > 0) on = 1;
    baskeys.MultipoleModel = on;
  }
  // The pointer refers to the local Editor and must not outlive it.
  refocused = nullptr;
  fequestremove(e.id);
  if (cm4.AdpInB == 0) em40switchbetau(1, 0);
}

}  // namespace vorn
