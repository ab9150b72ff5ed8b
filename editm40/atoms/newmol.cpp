/*
 * Adds a molecule to the model in memory, or one more position to a molecule that is already
 * there. newmol runs the start dialog into a Call; for a new molecule openmolecule then makes room
 * and buildmodel fills in its model atoms from an M45 file or from the atomic part. positions
 * places the molecule through positiondialog, orient and report until the user stops. Until the
 * end, atoms of the atomic part that are to leave carry a negative AtType, so slots a1 to a2 stay
 * valid while positions are defined; removemarked takes them out last. Once the model has been
 * touched, giving up goes through cancel, which steps the model back.
 */
#include "editm40/atoms/newmol.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "crystal/atoms/addspec.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/koinc.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/setpos.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "editm40/editm40.h"
#include "editm40/records/em40getangles.h"
#include "editm40/atoms/em40updateatom.h"
#include "editm40/atoms/newat.h"
#include "editm40/records/onestepback.h"
#include "editm40/records/atsave.h"
#include "editm40/atoms/zmgroup.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/konst.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/fecrlbl.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

// Coincidence distance that report hands to koinc. It outlives the call: takeopening stores the
// value typed at Ok, and the next dialog offers it again.
float newmoldistance = 0.3f;

namespace {

// Positions are indexed as J = 20 * (m - 1) + np, so a molecule owns exactly 20 places: position 5
// of molecule 3 is J = 45. More than 20 positions would run into the places of the next molecule.
constexpr int MaxPositions = 20;
// First key index of position J = 1, also taken when no earlier molecule has a position yet; later
// blocks follow on from it.
constexpr int PosKeyStart = 127040;

// Names from an edit window or a model file pass through here before atcheck tests them or a slot
// search compares them. newmoleculeok and takeopening both apply it to the same window, so the
// name stored starts from the same form as the one checked.
std::string normalname(std::string s) {
  zhusti(s);
  s = std::string(usedpart(s));
  mala(s);
  uprat(s);
  return s;
}

// State of one call.
struct Call {
  bool newmolecule = true;
  int m = 0;  // molecule (index over all phases)
  int p = 1;  // its composite part
  // Slots of the atomic part that belong to composite part p; a2 = a1 - 1 when that part holds no
  // atoms, and loops over the range then do nothing.
  int a1 = 1, a2 = 0;
  // Also true for a new position when the phase has no atomic part: there is nothing to coincide
  // with, so report skips its search and newmol skips removemarked.
  bool usemodel = false;
  std::string modelfile;
  std::string name, reftext;
  // 0 for a typed point or atom name, 1 for the centre weighted by atomic weights, 2 for the plain
  // mean of the positions.
  int reftype = 0;
  bool touched = false;  // the model in memory has changed
  // The three pairs that fix a position: mname[k] with slot mslot[k] names a model atom, atext[k]
  // with coordinates apoint[k] is where it shall lie. They survive from one positiondialog to the
  // next, so a rejected position comes back with its entries filled in. Slot 0 means that no model
  // atom was found.
  std::string mname[3], atext[3];
  int mslot[3] = {0, 0, 0};
  float apoint[3][3] = {};
};

// For a molecule without atoms lastslot is firstslot - 1, so loops between the two run zero times
// and appendslot, which takes lastslot + 1, lands on the first slot.
int firstslot(int m) { return molfirstslot(m); }
int lastslot(int m) { return molfirstslot(m) + molecp.NMolAt(m) - 1; }

// The windows of the start dialog: a new molecule or a new position of an old one, and what
// the new molecule takes.
struct OpeningDialog {
  // The numbers are those of the windows within dialog id. 0 means that the window was not made,
  // which is why ecomp is tested before use and the others are guarded by mols or atoms.
  int id = 0;
  bool mols = false, atoms = false, composite = false;
  int rmol = 0, rpos = 0;
  int epname = 0, pdist = 0, arrow = 0;
  int rfile = 0, rpart = 0;
  int ename = 0, efile = 0, bbrowse = 0, edist = 0;
  int rref[3] = {0, 0, 0};
  int eref = 0, ecomp = 0;
  // The mode and source now on show. openingchecked compares a click with them, so a click on the
  // choice already set does not reopen windows and wipe what was typed.
  bool newmode = true, frommodel = false;
};

// The windows made: the choice of mode, the new position's name and distance, and the new
// molecule's source, name, file, distance, reference point and composite part.
void makeopening(OpeningDialog& d) {
  const int id = d.id;
  int line = 1;
  if (d.mols) {
    fequestcrwmake(id, 55.f, line, 52.f, line + 1, "New %molecule", "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
    d.rmol = cross.CrwLastMade;
    fequestcrwmake(id, 145.f, line, 142.f, line + 1, "New %position", "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
    d.rpos = cross.CrwLastMade;
    line += 2;
  }
  // The windows of a new position and those of a new molecule start on the same line and overlap.
  // shownew and showposition must therefore close one set when they open the other.
  const int top = line;
  // New position.
  std::size_t longest = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
    longest = std::max(longest, usedpart(molecp.MolName(m)).size());
  // The field grows with the longest molecule name of the phase: 8 characters give 3 * 8 + 6 = 30,
  // while 4 characters would give 18 and are raised to 20. The arrow is set 2 units behind its
  // right edge.
  const float wmol = std::max(20.f, 3.f * static_cast<float>(longest) + 6.f);
  if (d.mols) {
    fequestedwmake(id, 5.f, top, 100.f, top, "%Name of the molecule", "L", wmol, defsize.EdwYd, 0);
    d.epname = edw.EdwLastMade;
    fequestupdownmake(id, 100.f + wmol + 2.f, top, 8.f, defsize.EdwYd, "down");
    d.arrow = updownc.UpDownLastMade;
    fequestedwmake(id, 5.f, top + 1, 100.f, top + 1, "Maximum coincidence %distance", "L", 40.f, defsize.EdwYd, 0);
    d.pdist = edw.EdwLastMade;
  }
  // New molecule.
  int l = top;
  if (d.atoms) {
    fequestlabelmake(id, 100.f, l, "Atoms will be read from", "C");
    fequestcrwmake(id, 55.f, l + 1, 52.f, l + 2, "Model %file", "C", defsize.CrwXd, defsize.CrwYd, 1, 2);
    d.rfile = cross.CrwLastMade;
    fequestcrwmake(id, 145.f, l + 1, 142.f, l + 2, "%Atomic part", "C", defsize.CrwXd, defsize.CrwYd, 1, 2);
    d.rpart = cross.CrwLastMade;
    l += 3;
  }
  fequestedwmake(id, 5.f, l, 100.f, l, "%Name of the molecule", "L", 55.f, defsize.EdwYd, 0);
  d.ename = edw.EdwLastMade;
  ++l;
  fequestedwmake(id, 5.f, l, 60.f, l, "Model %filename", "L", 90.f, defsize.EdwYd, 0);
  d.efile = edw.EdwLastMade;
  fequestbuttonmake(id, 155.f, l, 40.f, defsize.ButYd, "%Browse");
  d.bbrowse = but.ButtonLastMade;
  // Shares its line with the model file name and the Browse button; showsource keeps one of the
  // two open, depending on the source.
  fequestedwmake(id, 5.f, l, 100.f, l, "Maximum coincidence %distance", "L", 40.f, defsize.EdwYd, 0);
  d.edist = edw.EdwLastMade;
  ++l;
  fequestlabelmake(id, 100.f, l, "Reference point", "C");
  const char* refs[3] = {"%Explicit", "%Gravity center", "Ge%om. center"};
  for (int k = 0; k < 3; ++k) {
    const float x = 35.f + 65.f * static_cast<float>(k);
    fequestcrwmake(id, x, l + 1, x - 3.f, l + 2, refs[k], "C", defsize.CrwXd, defsize.CrwYd, 1, 3);
    d.rref[k] = cross.CrwLastMade;
  }
  l += 3;
  fequestedwmake(id, 5.f, l, 60.f, l, "%Reference point", "L", 80.f, defsize.EdwYd, 0);
  d.eref = edw.EdwLastMade;
  if (d.composite) {
    ++l;
    fequestedwmake(id, 5.f, l, 60.f, l, "%Composite part", "L", 30.f, defsize.EdwYd, 0);
    d.ecomp = edw.EdwLastMade;
  }
}

// The source of the new molecule: the model file, or the coincidence distance of the atomic
// part (fresh: its default).
void showsource(const OpeningDialog& d, const Call& c, bool fresh) {
  // The window of the other source is closed before this one is opened, because both lie on the
  // same line. A change of source by the user passes fresh and sets the distance back to 0.3;
  // opening the new molecule windows offers the distance last accepted.
  if (d.frommodel) {
    fequestedwclose(d.edist);
    fequeststringedwopen(d.efile, c.modelfile);
    fequestbuttonopen(d.bbrowse, 1);
  } else {
    fequestedwclose(d.efile);
    fequestbuttonclose(d.bbrowse);
    fequestrealedwopen(d.edist, fresh ? 0.3f : newmoldistance, false, false);
  }
}

// The windows of a new molecule opened, those of a new position closed.
void shownew(OpeningDialog& d, const Call& c) {
  if (d.mols) {
    fequestedwclose(d.epname);
    fequestupdownopen(d.arrow, 4);
    fequestedwclose(d.pdist);
  }
  // Without an atomic part the model file is the sole source and its two check boxes do not exist.
  // Otherwise a return to this mode starts again from the atomic part, with the name and reference
  // fields empty.
  d.frommodel = !d.atoms;
  if (d.atoms) {
    fequestcrwopen(d.rfile, false);
    fequestcrwopen(d.rpart, true);
  }
  fequeststringedwopen(d.ename, "");
  showsource(d, c, false);
  for (int k = 0; k < 3; ++k) fequestcrwopen(d.rref[k], k == 0);
  fequeststringedwopen(d.eref, "");
  if (d.ecomp > 0) fequestintedwopen(d.ecomp, 1, false);
}

// The windows of a new position opened, those of a new molecule closed.
void showposition(const OpeningDialog& d) {
  if (d.atoms) {
    fequestcrwclose(d.rfile);
    fequestcrwclose(d.rpart);
  }
  fequestedwclose(d.ename);
  fequestedwclose(d.efile);
  fequestbuttonclose(d.bbrowse);
  fequestedwclose(d.edist);
  for (int k = 0; k < 3; ++k) fequestcrwclose(d.rref[k]);
  fequestedwclose(d.eref);
  if (d.ecomp > 0) fequestedwclose(d.ecomp);
  // The first molecule of the phase is offered; the arrow beside the field lists the others.
  fequeststringedwopen(d.epname, molecp.MolName(molecp.NMolecFr + 1));
  fequestupdownopen(d.arrow, 1);
  fequestrealedwopen(d.pdist, newmoldistance, false, false);
}

// Ok of a new molecule: its name acceptable and new, its model file there; false after the
// message, with the focus on the name.
bool newmoleculeok(const OpeningDialog& d) {
  // The tests run in order and the first failure gives the message: empty or unacceptable name,
  // name in use, then the model file, which matters when the atoms come from one. An empty name
  // does not reach atcheck.
  std::string name = normalname(edwstringquest(d.ename));
  int bad = 0, code = 0;
  if (!name.empty()) atcheck(name, bad, code);
  std::string error1, error2;
  if (name.empty() || bad == 1) {
    error1 = "Unacceptable symbol in the name \"" + name + "\", try again";
  } else if (bad == 2) {
    error1 = "The name \"" + name + "\" already exists, try again";
  } else if (d.frommodel) {
    const std::string file(usedpart(edwstringquest(d.efile)));
    if (!existfile(file)) error1 = "The model file \"" + file.substr(0, 64) + "\" doesn't exist, try again";
  }
  if (error1.empty()) return true;
  fechybne(-1.f, -1.f, error1, error2, 0, 2);
  // A refused Ok has to be released and replaced by an event of our own that puts the focus into
  // the name field. EventNumberAbs counts over all dialogs: with EdwFr = 11 the local window 3
  // becomes 11 + 3 - 1 = 13.
  fequestbuttonoff(quest.OkButton);
  event.EventType = kEventEditWindow;
  event.EventNumber = d.ename;
  event.EventNumberAbs = edw.EdwFr + d.ename - 1;
  return false;
}

// A check point of the start dialog but Ok; false when it is none of its own.
bool openingchecked(OpeningDialog& d, const Call& c, int t, int n) {
  // Returning true means that the event was consumed, also when the click changed nothing; on
  // false opening passes it to nebylosetren.
  if (t == kEventCheckBox && d.mols && (n == d.rmol || n == d.rpos)) {
    eventdone();
    const bool want = n == d.rmol;
    if (want != d.newmode) {
      d.newmode = want;
      if (d.newmode) shownew(d, c);
      else showposition(d);
    }
    return true;
  }
  if (t == kEventCheckBox && d.atoms && (n == d.rfile || n == d.rpart)) {
    eventdone();
    const bool want = n == d.rfile;
    if (want != d.frommodel) {
      d.frommodel = want;
      showsource(d, c, true);
    }
    return true;
  }
  if (t == kEventCheckBox && (n == d.rref[0] || n == d.rref[1] || n == d.rref[2])) {
    eventdone();
    // A typed reference point belongs to the explicit choice alone; for the two centres the field
    // is closed and takeopening stores an empty text.
    if (n == d.rref[0]) fequeststringedwopen(d.eref, "");
    else fequestedwclose(d.eref);
    return true;
  }
  if (t == kEventUpDown && n == d.arrow) {
    eventdone();
    std::vector<std::string> items;
    for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
      items.emplace_back(usedpart(molecp.MolName(m)));
    const int k = femenu(-1.f, -1.f, items, 1, static_cast<int>(items.size()), 0, 0, 8);
    // A menu left without a choice gives k below 1 and the name in the field stays.
    if (k >= 1) fequeststringedwopen(d.epname, items[static_cast<std::size_t>(k - 1)]);
    return true;
  }
  if (t == kEventButton && n == d.bbrowse) {
    eventdone();
    fequestbuttonoff(d.bbrowse);
    // The file manager gets a blank-filled string of 256 characters for its answer. The field
    // changes when it reports 0 and the path is not blank; otherwise the old file name stays.
    std::string path(256, ' ');
    int fich = 0;
    fefilemanager("Select model file", path, "*.m45", 0, 1, fich);
    if (fich == 0 && !usedpart(path).empty()) fequeststringedwopen(d.efile, usedpart(path));
    return true;
  }
  return false;
}

// The choices of Ok into the call.
void takeopening(const OpeningDialog& d, Call& c) {
  c.newmolecule = d.newmode;
  if (d.newmode) {
    c.name = normalname(edwstringquest(d.ename));
    c.usemodel = d.frommodel;
    if (d.frommodel) c.modelfile = std::string(usedpart(edwstringquest(d.efile)));
    else fequestrealfromedw(d.edist, newmoldistance);
    c.reftype = crwlogicquest(d.rref[1]) ? 1 : crwlogicquest(d.rref[2]) ? 2 : 0;
    c.reftext = c.reftype == 0 ? std::string(usedpart(edwstringquest(d.eref))) : std::string();
    // Part 1 holds when there is no composite field. The typed number is taken unchecked here;
    // newmol tests it against the number of parts before the model is touched.
    c.p = 1;
    if (d.ecomp > 0) fequestintfromedw(d.ecomp, c.p);
  } else {
    // Neither the molecule's slot nor its part is known yet: newmol looks the name up and takes
    // both from the molecule found.
    c.name = std::string(usedpart(edwstringquest(d.epname)));
    c.usemodel = !d.atoms;
    if (!c.usemodel) fequestrealfromedw(d.pdist, newmoldistance);
  }
}

// The dialog of the start; false on Esc.
bool opening(Call& c) {
  OpeningDialog d;
  d.mols = molecp.NMolecLen > 0;
  d.atoms = cm4.NAtIndLen > 0;
  d.composite = comp.NComp > 1;
  // The count must agree with makeopening. A new molecule takes 6 lines: name, source, heading,
  // two for the reference choices and one for the point. The mode choice adds 2, the source choice
  // 3 and the composite part 1, so the largest dialog has 12.
  const int lines = 6 + (d.mols ? 2 : 0) + (d.atoms ? 3 : 0) + (d.composite ? 1 : 0);
  d.id = nextquestid();
  const int id = d.id;
  fequestcreate(id, -1.f, -1.f, 200.f, 0, lines, " ", 1, colors.ColorLightGray, 0, 0);
  makeopening(d);
  d.newmode = true;
  d.frommodel = !d.atoms;
  if (d.mols) {
    fequestcrwopen(d.rmol, true);
    fequestcrwopen(d.rpos, false);
  }
  shownew(d, c);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(d.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int t = event.CheckType, n = event.CheckNumber;
    if (t == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      // Just an accepted Ok sets QuestCheck to 0. A refused one goes round the loop again with the
      // focus set by newmoleculeok, and the loop ends when kCheckEnded arrives.
      if (!d.newmode || newmoleculeok(d)) quest.QuestCheck(id) = 0;
      continue;
    }
    if (!openingchecked(d, c, t, n)) nebylosetren();
  }
  if (ich == 0) takeopening(d, c);
  fequestremove(id);
  return ich == 0;
}

// Runs dialog id whose edit window e holds text, takes the text back at Ok and removes the
// dialog; false on Esc.
bool takestring(int id, int e, std::string& text) {
  // On Esc text keeps its old value, and the dialog is removed in both cases, so a caller may ask
  // again with the same string.
  fequeststringedwopen(e, text);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) text = std::string(usedpart(edwstringquest(e)));
  fequestremove(id);
  return ich == 0;
}

// A text field dialog for a name; false on Esc.
bool correctname(const std::string& title, std::string& name) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 1, title, 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 10.f, 1, " ", "L", 100.f, defsize.EdwYd, 0);
  return takestring(id, edw.EdwLastMade, name);
}

// A new model atom of molecule c.m in the slot behind its atoms, the keys of the slot made.
int appendslot(const Call& c) {
  // The model atoms of the molecules stand without gaps in slots 501 to 500 + NAtMol. If the last
  // slot of c.m is 504 and NAtMol is 7, the atoms in 505 to 507 belong to later molecules and move
  // up to 506 to 508, and the new atom gets 505. The counters rise after the move, because both t
  // and end are worked out from the old counts.
  const int t = lastslot(c.m) + 1;
  const int end = 500 + cm4.NAtMol;
  if (t <= end) atsun(t, end, t + 1);
  ++cm4.NAtMol;
  ++molecp.NMolAt(c.m);
  molecp.MolNAtAll(c.m) = molecp.NMolAt(c.m);
  // The keys of a slot begin where those of the slot before end. Slot 501 has no model atom before
  // it, so its keys follow the last atom counted by NAtCalc, or start at KeyAtomFirst when there
  // is none. The key count stays 0 until the caller fills the atom.
  if (t == 501)
    cm4.AtParFirst(t) =
        cm4.NAtCalc == 0 ? KeyAtomFirst : cm4.AtParFirst(cm4.NAtCalc) + cm4.AtParCount(cm4.NAtCalc);
  else
    cm4.AtParFirst(t) = cm4.AtParFirst(t - 1) + cm4.AtParCount(t - 1);
  cm4.AtParCount(t) = 0;
  return t;
}

// Model atoms from the model file; false when the command is cancelled.
bool frommodelfile(Call& c) {
  float cell[6];
  std::vector<M45Atom> atoms;
  std::string error, record;
  if (!readm45(c.modelfile, cell, atoms, error, record)) {
    fechybne(-1.f, -1.f, error, record, 0, 2);
    return false;
  }
  float t[9];
  // The file gives coordinates in its own cell; t turns them into fractions of the cell of part
  // c.p and is the same for the whole file.
  m45matrix(cell, c.p, t);
  int maxtype = 0;
  for (M45Atom& a : atoms) {
    // A name refused by atcheck is put to the user, and Esc there cancels the whole command, not
    // just this atom.
    std::string name = normalname(a.name);
    int bad = 0, code = 0;
    atcheck(name, bad, code);
    // The corrected name is taken as it is.
    if (bad != 0 &&
        !correctname(bad == 1 ? "Unacceptable symbol - M45 atom" : "Duplicate occurrence - M45 atom", name))
      return false;
    const int s = appendslot(c);
    float x[3];
    for (int r = 0; r < 3; ++r) x[r] = t[r] * a.x[0] + t[r + 3] * a.x[1] + t[r + 6] * a.x[2];
    // The type number of the file goes in negated, to tell it from a real atom type until the user
    // has assigned one below. 20 * (c.m - 1) + 1 is the index of the molecule's first position, 21
    // for the second molecule. Occupancy comes from the file, isotropic B starts at 3.
    newatfill(s, name, -a.type, c.p, 20 * (c.m - 1) + 1, x, {}, a.occ, 3.f);
    for (int k = 1; k <= 3; ++k) cm4.AtX4(k, s) = 0.f;
    maxtype = std::max(maxtype, a.type);
  }
  // Structure types for the model types.
  for (int k = 1; k <= maxtype; ++k) {
    std::string line;
    bool any = false;
    for (int s = firstslot(c.m); s <= lastslot(c.m); ++s) {
      if (cm4.AtType(s) != -k) continue;
      any = true;
      // The list of names is cut once it has passed 50 characters; "..." then marks that more
      // atoms have this type.
      if (line.size() > 50) continue;
      line += std::string(usedpart(cm4.Atom(s))) + "  ";
      if (line.size() > 50) line += " ...";
    }
    if (!any) continue;
    std::vector<std::string> items;
    for (int ty = 1; ty <= atomy.NAtFormula; ++ty) items.emplace_back(usedpart(atomy.AtTypeName(ty, metrics.KPhase)));
    const std::string head = "Specify atomic type for :";
    int chosen = 0;
    // A panel left without a choice asks again; without graphics the first type is taken.
    while (chosen < 1 && !items.empty()) {
      float x0 = -1.f, y0 = -1.f;
      if (baskeys.GraphicsOn) {
        float dx = std::max(fetxlength(head), fetxlength(line)) + 10.f, dy = 24.f;
        fecrlbl(1, -1.f, -1.f, dx, dy);
        lblorigin(1, x0, y0);
        feoutst(-1, x0 + dx / 2.f, y0 + dy - 8.f, head, "C", colors.ColorBlack);
        feoutst(-1, x0 + dx / 2.f, y0 + dy - 18.f, line, "C", colors.ColorBlack);
        y0 -= 2.f;
      }
      chosen = femenu(x0, y0, items, 1, static_cast<int>(items.size()), 0, 0, 2);
      if (baskeys.GraphicsOn) feaclbl(1, "remove");
      // When no further events can come, asking again would go on without end, so a missing choice
      // then cancels the command.
      if (chosen < 1 && fenomoreevents()) return false;
    }
    for (int s = firstslot(c.m); s <= lastslot(c.m); ++s)
      if (cm4.AtType(s) == -k) cm4.AtType(s) = chosen;
  }
  return true;
}

// Model atoms copied from atoms of the atomic part; false when the command is cancelled.
bool fromatomicpart(Call& c) {
  const int n = c.a2 - c.a1 + 1;
  // An empty range is no cancel: it leaves the molecule without atoms, and newmol then asks
  // whether to define it once more.
  if (n < 1) return true;
  std::vector<std::string> names;
  std::vector<int> types;
  for (int i = c.a1; i <= c.a2; ++i) {
    names.push_back(cm4.Atom(i));
    types.push_back(std::abs(cm4.AtType(i)));
  }
  std::unique_ptr<bool[]> sel(new bool[static_cast<std::size_t>(n)]());
  int ich = 0;
  selatoms("Select atoms for the molecule", names.data(), sel.get(), types.data(), n, 1, ich);
  if (ich != 0) return false;
  for (int i = c.a1; i <= c.a2; ++i) {
    // Besides the user's choice the type must be positive, because the sign of AtType marks atoms
    // that are about to leave the atomic part.
    if (!sel[static_cast<std::size_t>(i - c.a1)] || cm4.AtType(i) <= 0) continue;
    const int t = appendslot(c);
    // The key start made by appendslot is put aside because atcopy brings in that of the source
    // atom, and two atoms would then share one block of keys. After the copy it is restored and
    // the count set to 0, so that shiftkiat makes the block afresh.
    const int first = cm4.AtParFirst(t);
    atcopy(i, t);
    // (the record copy leaves these out)
    cm4.AdpExtra(t) = cm4.AdpExtra(i);
    for (int k = 1; k <= 3; ++k) cm4.AtX4(k, t) = cm4.AtX4(k, i);
    cm4.AtParFirst(t) = first;
    cm4.AtParCount(t) = 0;
    // A rigid model atom has no multipoles and no anharmonic terms.
    cm4.AdpType(t) = std::min(cm4.AdpType(t), 2);
    cm4.MultOrder(t) = 0;
    // Occupation, position and displacement waves are kept, with negative counts raised to 0; the
    // higher kinds are dropped together with the anharmonic terms they belong to.
    for (int k = 1; k <= 3; ++k) cm4.NWave(t, k) = std::max(cm4.NWave(t, k), 0);
    for (int k = 4; k <= MaxModKind; ++k) cm4.NWave(t, k) = 0;
    cm4.AtPart(t) = c.p;
    cm4.AtPhase(t) = metrics.KPhase;
    cm4.AtMolFlag(t) = 20 * (c.m - 1) + 1;
    cm4.OrthoSel(t) = 0;
    csm4.sAi(t) = 0.f;
    for (int k = 1; k <= 3; ++k) csm4.sAtX(k, t) = 0.f;
    for (int k = 1; k <= 6; ++k) csm4.sBeta(k, t) = 0.f;
    if (!shiftkiat(t, cm4.AdpType(t), cm4.AdpExtra(t), 0, cm4.NWave(t, 1), cm4.NWave(t, 2), cm4.NWave(t, 3), 0, 0, 0, 0,
                   1))
      return false;
    // The count is read after shiftkiat has made the block for the atom's parameters and waves.
    // The new keys start at 0, so the model atom does not inherit refinement flags.
    for (int k = 0; k < cm4.AtParCount(t); ++k) keys.Key(cm4.AtParFirst(t) + k) = 0;
    // Marks the source atom for removemarked, type 3 becoming -3. It also keeps report from
    // counting the atom as a coincidence. This comes after the copy, so the model atom holds the
    // positive type.
    cm4.AtType(i) = -cm4.AtType(i);
  }
  return true;
}

// Turns the waves of model atom t from its own internal coordinates to those of x4ref.
void rerefer(int t, const float* x4ref) {
  const int ni = modul.NDimI, ph = std::max(metrics.KPhase, 1);
  float d[3] = {0.f, 0.f, 0.f};
  for (int j = 0; j < ni && j < 3; ++j) d[j] = x4ref[j] - cm4.AtX4(j + 1, t);
  auto turn = [](float& s, float& c, float phi) {
    // Both new values need both old ones, so they are worked out before either is stored.
    const float s1 = s * std::cos(phi) + c * std::sin(phi), c1 = c * std::cos(phi) - s * std::sin(phi);
    s = s1;
    c = c1;
  };
  auto phase = [&](int n) {
    float a = 0.f;
    for (int j = 1; j <= ni; ++j) a += static_cast<float>(waves.KWave(j, n, ph)) * d[j - 1];
    return kTwoPiF * a;
  };
  const int no = cm4.NWave(t, 1);
  for (int n = 1; n <= no; ++n) {
    // With a special occupation function the last ni entries hold centres in internal space, not
    // amplitudes, so they are shifted by d instead of being turned. With no = 3 and ni = 1, entry
    // 3 takes d[0].
    if (cm4.ModFun(t, 1) != 0 && n > no - ni) {
      cm4.OccSin(n, t) += d[n - (no - ni) - 1];
      continue;
    }
    turn(cm4.OccSin(n, t), cm4.OccCos(n, t), phase(n));
  }
  const int np = cm4.NWave(t, 2);
  for (int n = 1; n <= np; ++n) {
    // With a special position function the last wave is no harmonic either; its first cosine
    // component is a centre and moves by d[0].
    if (cm4.ModFun(t, 2) != 0 && n == np) {
      cm4.PosCos(1, n, t) += d[0];
      continue;
    }
    for (int k = 1; k <= 3; ++k) turn(cm4.PosSin(k, n, t), cm4.PosCos(k, n, t), phase(n));
  }
  for (int n = 1; n <= cm4.NWave(t, 3); ++n)
    for (int k = 1; k <= 6; ++k) turn(cm4.AdpSin(k, n, t), cm4.AdpCos(k, n, t), phase(n));
}

// Reference point of the new molecule; false when the command is cancelled.
bool referencepoint(Call& c) {
  const int m = c.m, s1 = firstslot(m), s2 = lastslot(m);
  for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, m) = 0.f;
  molecp.MolRefAtom(m) = std::string(8, ' ');
  // A typed reference is tried as three numbers first and as the name of a model atom second.
  // "0.25 0.5 0" gives the point itself; "C1" gives the position of that atom and its name is kept
  // in MolRefAtom. An empty text matches neither and leads straight to the question.
  if (molecp.MolRefType(m) == 0) {
    std::string text = c.reftext;
    for (;;) {
      float x[3];
      int k = 0, fail = 0;
      // The conversion works on a copy, so text is still whole for the name search and for the
      // correction dialog.
      std::string probe = text;
      sttoreal(probe, k, x, 3, false, fail);
      if (fail == 0 && !usedpart(text).empty()) {
        for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, m) = x[l - 1];
        break;
      }
      const std::string name = normalname(text);
      int found = 0;
      for (int s = s1; s <= s2 && found == 0; ++s)
        if (!name.empty() && eqigcase(usedpart(cm4.Atom(s)), name)) found = s;
      if (found > 0) {
        for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, m) = cm4.AtX(l, found);
        molecp.MolRefAtom(m) = tofield(name, 8);
        break;
      }
      int id = nextquestid();
      fequestcreate(id, -1.f, -1.f, 150.f, 0, 4, " ", 0, colors.ColorLightGray, 0, 0);
      fequestlabelmake(id, 75.f, 1, "Atom defining the reference point", "C");
      fequestlabelmake(id, 75.f, 2, "must be part of the molecule !!!", "C");
      fequestedwmake(id, 5.f, 4, 60.f, 4, "Please correct it", "L", 80.f, defsize.EdwYd, 0);
      if (!takestring(id, edw.EdwLastMade, text)) return false;
    }
  } else {
    // Mean of the atom positions in fractional coordinates. With weights 12 at x = 0 and 16 at x =
    // 0.7 the gravity centre lies at 11.2 / 28 = 0.4, the geometric one at 0.35. Atoms without a
    // valid type count with weight 1, and a zero total leaves the point at the origin.
    double sum[3] = {0., 0., 0.}, w = 0.;
    for (int s = s1; s <= s2; ++s) {
      const int ty = cm4.AtType(s);
      const double g =
          molecp.MolRefType(m) == 1 && ty >= 1 && ty <= atomy.NAtFormula ? atomy.AtWeight(ty, metrics.KPhase) : 1.;
      for (int l = 0; l < 3; ++l) sum[l] += g * cm4.AtX(l + 1, s);
      w += g;
    }
    if (w > 0.)
      for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, m) = static_cast<float>(sum[l - 1] / w);
  }
  return true;
}

// Builds the model of the new molecule c.m: 0 atoms (asks again), >0 atoms, -1 cancelled.
int buildmodel(Call& c) {
  const bool ok = c.usemodel ? frommodelfile(c) : fromatomicpart(c);
  if (!ok) return -1;
  const int natm = molecp.NMolAt(c.m);
  // The molecule opened by openmolecule stays as it is, with no atoms, so newmol can call
  // buildmodel again without opening it twice.
  if (natm == 0) return 0;
  if (!referencepoint(c)) return -1;
  molecp.MolName(c.m) = tofield(c.name, 8);
  molecp.MolPart(c.m) = c.p;
  // In a modulated structure the waves of the model atoms must share one origin, the reference
  // point. Its internal coordinates can be worked out only now that referencepoint has set it.
  if (modul.NDimI > 0) {
    float x4ref[3] = {0.f, 0.f, 0.f};
    qbyx(&molecp.MolRefPoint(1, c.m), x4ref, c.p);
    for (int t = firstslot(c.m); t <= lastslot(c.m); ++t) rerefer(t, x4ref);
  }
  return natm;
}

// Column r of the orthogonalisation matrix of part p.
float ortho(int r, int col, int p) { return metrics.OrthoMat(r, col, p, std::max(metrics.KPhase, 1)); }
// Inverse of ortho for the same part; both read phase 0 as phase 1.
float orthoinv(int r, int col, int p) { return metrics.OrthoMatInv(r, col, p, std::max(metrics.KPhase, 1)); }

// x and y must be different arrays, since y is written while x is still being read. The same holds
// for tofract.
void tocart(const float* x, float* y, int p) {
  for (int r = 1; r <= 3; ++r) y[r - 1] = ortho(r, 1, p) * x[0] + ortho(r, 2, p) * x[1] + ortho(r, 3, p) * x[2];
}
void tofract(const float* y, float* x, int p) {
  for (int r = 1; r <= 3; ++r)
    x[r - 1] = orthoinv(r, 1, p) * y[0] + orthoinv(r, 2, p) * y[1] + orthoinv(r, 3, p) * y[2];
}

std::string posname(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%2d", n);
  return std::string("Molecular position #") + b;
}

// The dialog of one position; false on Esc.
bool positiondialog(Call& c, int J, const std::string& title) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 5, title, 1, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 50.f, 1, "%Occupancy", "L", 40.f, defsize.EdwYd, 0);
  const int eocc = edw.EdwLastMade;
  fequestcrwmake(id, 110.f, 1, 170.f, 1, "Apply %inversion", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  const int cinv = cross.CrwLastMade;
  fequestlabelmake(id, 75.f, 2, "Model atom", "C");
  fequestlabelmake(id, 145.f, 2, "Actual position/atom", "C");
  int em[3], ea[3];
  for (int k = 0; k < 3; ++k) {
    fequestedwmake(id, 5.f, 3 + k, 50.f, 3 + k, std::to_string(k + 1) + nty(k + 1) + " point", "L", 50.f,
                   defsize.EdwYd, 1);
    em[k] = edw.EdwLastMade;
    fequestedwmake(id, 100.f, 3 + k, 100.f, 3 + k, " ", "L", 95.f, defsize.EdwYd, 1);
    ea[k] = edw.EdwLastMade;
  }
  fequestrealedwopen(eocc, molecp.PosAi(J), false, false);
  fequestcrwopen(cinv, molecp.PosSign(J) != 1);
  for (int k = 0; k < 3; ++k) {
    fequeststringedwopen(em[k], c.mname[k]);
    fequeststringedwopen(ea[k], c.atext[k]);
  }
  // The slots stay fixed while the dialog runs, so the slot numbers stored by takemodel are still
  // good when orient uses them.
  const int s1 = firstslot(c.m), s2 = lastslot(c.m);
  auto findmodel = [&](const std::string& name) {
    for (int s = s1; s <= s2; ++s)
      if (eqigcase(usedpart(cm4.Atom(s)), name)) return s;
    return 0;
  };
  auto focus = [&](int local) {
    event.EventType = kEventEditWindow;
    event.EventNumber = local;
    event.EventNumberAbs = edw.EdwFr + local - 1;
  };
  // Model atom k from its field; false (message given) when it is not in the molecule.
  auto takemodel = [&](int k, bool report) {
    const std::string name = normalname(edwstringquest(em[k]));
    c.mname[k] = name;
    c.mslot[k] = name.empty() ? 0 : findmodel(name);
    if (!name.empty() && c.mslot[k] == 0 && report)
      fechybne(-1.f, -1.f, "Atom \"" + name + "\" doesn't exist in the molecule", "try again", 0, 2);
    // A blank field passes here so that the windows can be filled in any order; Ok is what insists
    // on a value.
    return name.empty() || c.mslot[k] > 0;
  };
  auto takeactual = [&](int k) {
    std::string text(usedpart(edwstringquest(ea[k])));
    c.atext[k] = text;
    if (text.empty()) return true;
    int ierr = 0;
    // The text may name a point or an atom; ctiat puts the coordinates into apoint[k] and reports
    // a failure by ierr above 0.
    ctiat(text, c.apoint[k], ierr);
    if (ierr > 0) fechybne(-1.f, -1.f, "\"" + text + "\" is neither a point nor an atom", "try again", 0, 2);
    return ierr <= 0;
  };
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int t = event.CheckType, n = event.CheckNumber;
    if (t == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      int empty = 0, wrong = 0;
      // The windows are read again at Ok, pair by pair, model atom before actual position, and the
      // first empty or wrong one stops the check. empty and wrong hold the number of that window,
      // which then gets the focus. Passing the loop means that the three slots and points are all
      // set for orient.
      for (int k = 0; k < 3 && empty == 0 && wrong == 0; ++k) {
        if (usedpart(edwstringquest(em[k])).empty()) empty = em[k];
        else if (!takemodel(k, true)) wrong = em[k];
        if (empty != 0 || wrong != 0) break;
        if (usedpart(edwstringquest(ea[k])).empty()) empty = ea[k];
        else if (!takeactual(k)) wrong = ea[k];
      }
      if (empty != 0) fechybne(-1.f, -1.f, "Information isn't complete", "", 0, 2);
      if (empty == 0 && wrong == 0) {
        quest.QuestCheck(id) = 0;
        continue;
      }
      fequestbuttonoff(quest.OkButton);
      focus(empty != 0 ? empty : wrong);
      continue;
    }
    if (t == kEventEditWindow) {
      eventdone();
      for (int k = 0; k < 3; ++k) {
        if (n == em[k] && !takemodel(k, true)) focus(em[k]);
        if (n == ea[k] && !takeactual(k)) focus(ea[k]);
      }
      continue;
    }
    nebylosetren();
  }
  if (ich == 0) {
    // Inversion and occupancy are stored at Ok alone; after Esc position J keeps the values it
    // came with.
    molecp.PosSign(J) = crwlogicquest(cinv) ? -1 : 1;
    fequestrealfromedw(eocc, molecp.PosAi(J));
  }
  fequestremove(id);
  return ich == 0;
}

// Orientation and translation of position J from the named atoms and points; false (message
// given) when a triple is degenerate.
bool orient(Call& c, int J, std::vector<std::array<float, 3>>& X) {
  // Each model point is multiplied by s before the rotation is sought, because molframerotation
  // yields proper rotations and cannot express an inversion. The sign then enters a second time at
  // rd, so an atom goes to ref + s * R * (x - ref), worked out in Cartesian axes.
  const int m = c.m, p = c.p, s = molecp.PosSign(J) < 0 ? -1 : 1;
  float mc[9], ac[9];
  for (int k = 0; k < 3; ++k) {
    tocart(&cm4.AtX(1, c.mslot[k]), mc + 3 * k, p);
    for (int l = 0; l < 3; ++l) mc[3 * k + l] *= static_cast<float>(s);
    tocart(c.apoint[k], ac + 3 * k, p);
  }
  float r[9];
  // The call fails before anything of position J is written, and positions then opens the dialog
  // again with the same entries.
  if (!molframerotation(mc, ac, r)) {
    fechybne(-1.f, -1.f, "Two of the points coincide or the three points are collinear", "try again", 0, 2);
    return false;
  }
  float angles[3];
  em40getangles(r, molecp.MolAxialAngles, angles);
  for (int l = 1; l <= 3; ++l) molecp.PosAngles(l, J) = angles[l - 1];
  const float* ref = &molecp.MolRefPoint(1, m);
  const int s1 = firstslot(m), s2 = lastslot(m);
  // X holds the atoms turned about the reference point but not yet translated; report adds
  // PosTrans itself.
  X.assign(static_cast<std::size_t>(s2 - s1 + 1), {0.f, 0.f, 0.f});
  for (int j = s1; j <= s2; ++j) {
    float d[3], dc[3], rd[3];
    for (int l = 0; l < 3; ++l) d[l] = cm4.AtX(l + 1, j) - ref[l];
    tocart(d, dc, p);
    for (int l = 0; l < 3; ++l) rd[l] = s * (r[l] * dc[0] + r[l + 3] * dc[1] + r[l + 6] * dc[2]);
    float x[3];
    tofract(rd, x, p);
    for (int l = 0; l < 3; ++l) X[static_cast<std::size_t>(j - s1)][static_cast<std::size_t>(l)] = ref[l] + x[l];
  }
  const auto& x1 = X[static_cast<std::size_t>(c.mslot[0] - s1)];
  // The translation brings the first model atom exactly onto its point. The second pair just fixes
  // a direction and the third a plane, so their atoms need not meet their points when the
  // distances differ.
  for (int l = 1; l <= 3; ++l) molecp.PosTrans(l, J) = c.apoint[0][l - 1] - x1[static_cast<std::size_t>(l - 1)];
  for (int l = 1; l <= 3; ++l) {
    molecs.sPosAngles(l, J) = 0.f;
    molecs.sPosTrans(l, J) = 0.f;
  }
  return true;
}

// The report boxes of position J; the count of coincidences marked.
int report(Call& c, int J, int n, const std::string& title, const std::vector<std::array<float, 3>>& X) {
  infow.NInfo = 2;
  char line[120];
  std::snprintf(line, sizeof line, "Phi =%8.2f  Chi =%8.2f  Psi =%8.2f  determinant =%2d", molecp.PosAngles(1, J),
                molecp.PosAngles(2, J), molecp.PosAngles(3, J), molecp.PosSign(J));
  infow.TextInfo(1) = tofield(line, 75);
  std::snprintf(line, sizeof line, "Translation vector : %10.6f%10.6f%10.6f", molecp.PosTrans(1, J),
                molecp.PosTrans(2, J), molecp.PosTrans(3, J));
  infow.TextInfo(2) = tofield(line, 75);
  feinfoout(-1.f, -1.f, title);
  int count = 0;
  // The first position of a molecule taken from the atomic part is those atoms themselves, so
  // there is nothing to list or to compare.
  if (n == 1 && !c.usemodel) return 0;
  const bool search = !c.usemodel && n > 1 && c.a2 >= c.a1;
  auto header = [&] {
    infow.NInfo = 1;
    std::string h = std::string(11, ' ') + "Individual atomic positions";
    if (search) h = tofield(h, 40) + "coincides with";
    infow.TextInfo(1) = tofield(h, 75);
  };
  header();
  const int s1 = firstslot(c.m);
  for (std::size_t j = 0; j < X.size(); ++j) {
    float x[3];
    for (int l = 0; l < 3; ++l) x[l] = X[j][static_cast<std::size_t>(l)] + molecp.PosTrans(l + 1, J);
    std::snprintf(line, sizeof line, "%-8s%10.6f%10.6f%10.6f", std::string(usedpart(cm4.Atom(s1 + static_cast<int>(j)))).c_str(),
                  x[0], x[1], x[2]);
    std::string text = line;
    if (search) {
      // Atoms with a negative type are passed over and the search goes on behind them: they were
      // selected for the molecule or have already been matched with another model atom. An atom of
      // the atomic part is thus matched at most once per position.
      int from = c.a1, hit = 0;
      float d = 0.f;
      while (from <= c.a2) {
        const int k = koinc(x, &cm4.AtX(1, 1), from, c.a2, newmoldistance, d, c.p);
        if (k <= 0) break;
        if (cm4.AtType(k) > 0) {
          hit = k;
          break;
        }
        from = k + 1;
      }
      if (hit > 0) {
        char b[40];
        std::snprintf(b, sizeof b, "%.3f to ", d);
        text = tofield(text, 38) + b + std::string(usedpart(cm4.Atom(hit)));
        // A second kind of mark beside the plain minus sign: type 3 becomes -103. unmarkcoinciding
        // turns it into -3 for removal or back into 3, and tells the two kinds apart by the limit
        // -100, which holds while types stay below 100.
        cm4.AtType(hit) = -100 - cm4.AtType(hit);
        ++count;
      } else {
        text = tofield(text, 42) + "------------";
      }
    }
    ++infow.NInfo;
    infow.TextInfo(infow.NInfo) = tofield(text, 75);
    // A box takes 15 lines, the heading and 14 atoms; then it is shown and a new one begun. After
    // exactly 14 atoms just the heading is left, which the test for more than one line keeps from
    // being shown.
    if (infow.NInfo == 15) {
      feinfoout(-1.f, -1.f, title);
      header();
    }
  }
  if (infow.NInfo > 1) feinfoout(-1.f, -1.f, title);
  return count;
}

// Ends the coincidence marks of report over a1 to a2: -103 becomes -3 with remove, so that
// removemarked takes the atom, and 3 without it. Plain negative types above -100 are selected
// atoms and stay as they are.
void unmarkcoinciding(const Call& c, bool remove) {
  for (int i = c.a1; i <= c.a2; ++i)
    if (cm4.AtType(i) <= -100) cm4.AtType(i) = remove ? 100 + cm4.AtType(i) : -100 - cm4.AtType(i);
}

// Positions of molecule c.m after the nstart it has; the count made, -1 when the command is
// cancelled.
int positions(Call& c, int nstart) {
  int n = nstart;
  const int m = c.m, p = c.p;
  // Cleared once per call and not per position, so the next position starts from the entries of
  // the last.
  for (int k = 0; k < 3; ++k) {
    c.mname[k].clear();
    c.atext[k].clear();
    c.mslot[k] = 0;
  }
  for (;;) {
    if (n >= MaxPositions) {
      fechybne(-1.f, -1.f, "Maximum number of " + std::to_string(MaxPositions) + " different",
               "molecular positions reached", 0, 2);
      return n;
    }
    // A place may still hold values of an earlier use, so sign, occupancy, local axes and
    // reference atom are set before the dialog shows some of them.
    const int np = n + 1, J = 20 * (m - 1) + np;
    molecp.PosSign(J) = 1;
    molecp.PosAi(J) = 1.f;
    molecs.sPosAi(J) = 0.f;
    molecp.NPosLoc(J) = 0;
    for (int s = 1; s <= 2; ++s) {
      molecp.PosLocAxes(s, J) = "  ";
      molecp.PosLocDef(1, s, J) = molecp.PosLocDef(2, s, J) = std::string(27, ' ');
    }
    molecp.PosRefAtom(J) = std::string(8, ' ');
    for (int r = 1; r <= 3; ++r)
      for (int col = 1; col <= 3; ++col) {
        molecd.PosFrameIn(r, col, J) = ortho(r, col, p);
        molecd.PosFrameOut(r, col, J) = orthoinv(r, col, p);
      }
    const std::string title = posname(np);
    // The first position of a molecule made from the atomic part is the identity: angles and
    // translation 0, since the model atoms are already where they belong. Later positions, and the
    // first one of a model from a file, need the dialog.
    const bool itself = np == 1 && !c.usemodel;
    std::vector<std::array<float, 3>> X;
    int coinc = 0;
    for (;;) {
      if (itself) {
        for (int l = 1; l <= 3; ++l) molecp.PosAngles(l, J) = molecp.PosTrans(l, J) = 0.f;
        for (int l = 1; l <= 3; ++l) molecs.sPosAngles(l, J) = molecs.sPosTrans(l, J) = 0.f;
        X.clear();
        for (int j = firstslot(m); j <= lastslot(m); ++j) X.push_back({cm4.AtX(1, j), cm4.AtX(2, j), cm4.AtX(3, j)});
      } else {
        bool placed = false;
        while (!placed) {
          // Esc gives up the position in hand but keeps those accepted before. With 3 positions at
          // the start and one added, 4 is returned and newmol goes on; with none added, 3 is
          // returned, which newmol takes as cancelled.
          if (!positiondialog(c, J, title)) return n > 0 ? n : -1;
          placed = orient(c, J, X);
        }
      }
      coinc = report(c, J, np, title, X);
      if (feyesno(-1.f, -1.f, "Accept this position?", 1)) break;
      // A declined position must give back the atoms that report marked, or the next try would
      // pass them over.
      unmarkcoinciding(c, false);
    }
    molecp.PosNOcc(J) = molecp.PosNPos(J) = molecp.PosNTls(J) = 0;
    // The key block of J follows that of the position before it. For the first position of a
    // molecule that is the last position of the nearest earlier molecule that has one: if m = 3,
    // molecule 2 has none and molecule 1 has 4, it is J = 4.
    if (J == 1) {
      molecp.PosParFirst(J) = PosKeyStart;
    } else if (np == 1) {
      int prev = m - 1;
      while (prev >= 1 && molecp.NMolPos(prev) < 1) --prev;
      const int Jp = prev >= 1 ? 20 * (prev - 1) + molecp.NMolPos(prev) : 0;
      molecp.PosParFirst(J) = Jp > 0 ? molecp.PosParFirst(Jp) + molecp.PosParCount(Jp) : PosKeyStart;
    } else {
      molecp.PosParFirst(J) = molecp.PosParFirst(J - 1) + molecp.PosParCount(J - 1);
    }
    molecp.PosParCount(J) = 0;
    // The counts were set to 0 above so that shiftkimol builds the block from nothing; the loop
    // after it reads the resulting count and clears the keys.
    shiftkimol(J, molecp.MolTls(m), 0, 0, 0, 1);
    for (int k = 0; k < molecp.PosParCount(J); ++k) keys.Key(molecp.PosParFirst(J) + k) = 0;
    crlsetrotmat(J);
    n = np;
    molecp.NMolPos(m) = n;
    // The marks of report are settled here, while the position is fresh: atoms to be removed keep
    // a plain negative type, the others return to their own. They leave their slots later, in
    // removemarked.
    if (coinc > 0) unmarkcoinciding(c, feyesno(-1.f, -1.f, "Remove coinciding atoms from the atomic part?", 1));
    if (!feyesno(-1.f, -1.f, "Add another position?", 1)) return n;
  }
}

// The marked atoms of the atomic part leave it, from a2 down to a1.
void removemarked(Call& c) {
  // Running downwards means that closing a gap moves just atoms already dealt with. Upwards, the
  // atom behind a removed one would slip into its slot and be missed.
  for (int i = c.a2; i >= c.a1; --i) {
    if (cm4.AtType(i) >= 0) continue;
    const std::string name(usedpart(cm4.Atom(i)));
    // The type becomes positive again before the slot is removed, so that removeatomslot does not
    // meet the mark.
    cm4.AtType(i) = -cm4.AtType(i);
    removeatomslot(i);
    for (int q = 1; q <= molecp.NMolPos(c.m); ++q) {
      const int J = 20 * (c.m - 1) + q;
      // A reference atom named for a position no longer exists once it has left the atomic part,
      // so the name is blanked.
      if (eqigcase(usedpart(molecp.PosRefAtom(J)), name)) molecp.PosRefAtom(J) = std::string(8, ' ');
    }
  }
}

// Room for molecule m (the index over all phases) in part p of the current phase.
void openmolecule(const Call& c) {
  const int m = c.m;
  // Molecules from m on move up by one place first; the counts rise afterwards because the move
  // needs the old last index.
  if (m <= molecp.NMolec) molsun(m, molecp.NMolec, m + 1);
  ++molecp.NMolec;
  ++molecp.NMolecLen;
  ++molecp.NMolecPart(c.p);
  // Molecules are numbered over all phases, so the later phases with a start above 0 now begin one
  // place higher.
  for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q)
    if (molecp.NMolecFrPhase(q) > 0) ++molecp.NMolecFrPhase(q);
  molecp.NMolPos(m) = 0;
  molecp.NMolAt(m) = 0;
  molecp.MolNAtAll(m) = 0;
  molecp.MolPhase(m) = metrics.KPhase;
  molecp.MolPart(m) = c.p;
  molecp.MolRefType(m) = c.reftype;
  molecp.MolTls(m) = 0;
  // The molecule starts with the trivial point group, one operator, and local axes x and y along 1
  // 0 0 and 0 1 0.
  molecp.PointGroup(m) = tofield("1", 8);
  molecc.MolPgN(m) = 1;
  molecp.MolLocFlag(m) = 0;
  molecp.MolLocAxes(m) = "xy";
  molecp.MolLocDef(1, m) = tofield(" 1.000000 0.000000 0.000000", 27);
  molecp.MolLocDef(2, m) = tofield(" 0.000000 1.000000 0.000000", 27);
  molecp.MolName(m) = tofield(c.name, 8);
}

// Takes the model back with onestepback and runs setmol on the result, as newmol does after a
// success. Without it a half-built molecule and negative atom types would stay in memory.
void cancel(Call& c, int& ich) {
  if (c.touched) {
    onestepback();
    setmol(0, 0);
  }
  ich = 1;
}

}  // namespace

// The first record that is not blank gives the six cell parameters, the later ones one atom each
// as name, type, occupancy, x, y, z, for example "C1 1 1.0 0.1 0.2 0.3". What follows the sixth
// item is ignored. On failure atoms is empty, error tells the reason and record the offending
// line, if there is one; cell may be partly filled.
bool readm45(const std::string& name, float* cell, std::vector<M45Atom>& atoms, std::string& error,
             std::string& record) {
  atoms.clear();
  error.clear();
  record.clear();
  std::ifstream in(name);
  if (!in) {
    error = "the file cannot be opened:";
    record = name;
    return false;
  }
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // Files with CR LF line ends leave the CR at the end of the line where the library does not
    // translate it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, 80);
    if (usedpart(line).empty()) continue;
    std::istringstream s(line);
    if (first) {
      for (int k = 0; k < 6; ++k)
        if (!(s >> cell[k])) {
          error = "the wrong record on M45 file";
          record = line;
          return false;
        }
      first = false;
      continue;
    }
    M45Atom a;
    // Names are limited to the 8 characters of the name fields. Types must be at least 1 because
    // frommodelfile stores them negated, and 0 would not stand out as unassigned.
    if (!(s >> a.name >> a.type >> a.occ >> a.x[0] >> a.x[1] >> a.x[2]) || a.name.size() > 8 || a.type < 1) {
      error = "the wrong record on M45 file";
      record = line;
      atoms.clear();
      return false;
    }
    atoms.push_back(a);
  }
  if (atoms.empty()) {
    // first still set means that the file had no record at all; otherwise the cell was read but no
    // atom followed.
    error = first ? "the wrong record on M45 file" : "the file M45 doesn't contain any atom";
    return false;
  }
  return true;
}

// t is built in two steps: M takes fractions of the file's cell to Cartesian axes with a along x
// and b in the xy plane, and the inverse orthogonalisation matrix of the part leads on to its
// fractions. Angles are in degrees, and gamma must lie strictly between 0 and 180 because s is a
// divisor.
void m45matrix(const float* cell, int part, float* t) {
  const double ca = std::cos(cell[3] * kToRad), cb = std::cos(cell[4] * kToRad), cg = std::cos(cell[5] * kToRad);
  const double s = std::sqrt(1. - cg * cg), v = std::sqrt(1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg);
  const double a = cell[0], b = cell[1], c = cell[2];
  // Stored by columns, the vectors a, b and c in turn. A cell of 10, 10, 10, 90, 90, 90 gives 10
  // on the diagonal, up to rounding, and t uses the same order.
  const double M[9] = {a, 0., 0., b * cg, b * s, 0., c * cb, c * (ca - cb * cg) / s, c * v / s};
  const int ph = std::max(metrics.KPhase, 1);
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      double sum = 0.;
      for (int k = 0; k < 3; ++k) sum += metrics.OrthoMatInv(r + 1, k + 1, part, ph) * M[3 * col + k];
      t[3 * col + r] = static_cast<float>(sum);
    }
}

// Each triple gives a right-handed frame: the first axis from point 1 to point 2, the second
// towards point 3 and perpendicular to it, the third their cross product. r turns the model frame
// into the actual one, stored by columns. Points 0 0 0, 1 0 0, 0 1 0 against 0 0 0, 0 2 0, -1 0 0
// give a turn of 90 degrees about z; the doubled distance drops out.
bool molframerotation(const float* m, const float* a, float* r) {
  auto frame = [](const float* p, double* f) {
    double u[3], w[3];
    for (int l = 0; l < 3; ++l) {
      u[l] = p[3 + l] - p[l];
      w[l] = p[6 + l] - p[l];
    }
    const double nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double nw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (nu < 1e-4 || nw < 1e-4) return false;
    for (double& x : u) x /= nu;
    const double pr = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    for (int l = 0; l < 3; ++l) w[l] -= pr * u[l];
    const double n2 = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // n2 / nw is the sine of the angle at point 1, so directions closer than 0.001 to one line are
    // refused: they would leave the plane undefined.
    if (n2 < 1e-3 * nw) return false;  // collinear
    for (double& x : w) x /= n2;
    double z[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double nz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& x : z) x /= nz;
    for (int l = 0; l < 3; ++l) {
      f[l] = u[l];
      f[3 + l] = w[l];
      f[6 + l] = z[l];
    }
    return true;
  };
  double fm[9], fa[9];
  if (!frame(m, fm) || !frame(a, fa)) return false;
  // F_M is orthonormal: its inverse is its transpose.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.;
      for (int k = 0; k < 3; ++k) sum += fa[3 * k + i] * fm[3 * k + j];
      r[3 * j + i] = static_cast<float>(sum);
    }
  for (int j = 0; j < 3; ++j) {
    float* col = r + 3 * j;
    vecnoro(col);
  }
  return true;
}

void newmol(int& ich) {
  // Set before the dialogs, so that the early returns below report the command as declined; 0 is
  // set at the very end.
  ich = 1;
  if (molecp.NMolecLen == 0) molecp.MolAxialAngles = 1;
  Call c;
  c.modelfile = std::string(usedpart(file.StructureName)) + ".m45";
  if (!opening(c)) return;
  int nstart = 0;
  if (!c.newmolecule) {
    int found = 0;
    for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen && found == 0; ++m)
      if (eqigcase(usedpart(molecp.MolName(m)), c.name)) found = m;
    if (found == 0) {
      fechybne(-1.f, -1.f, "The molecule \"" + c.name + "\" doesn't exist.", "", 0, 2);
      return;
    }
    c.m = found;
    // The part of an existing molecule comes from the molecule itself, brought into the range that
    // the part arrays can be indexed with.
    c.p = std::clamp(molecp.MolPart(found), 1, MaxComp);
    nstart = molecp.NMolPos(found);
  } else {
    if (c.p < 1 || c.p > std::max(comp.NComp, 1)) {
      fechybne(-1.f, -1.f, "The composite part must be between 1 and " + std::to_string(std::max(comp.NComp, 1)), "",
               0, 2);
      return;
    }
    // The new molecule goes behind the last one of its own part. With NMolecFr = 2 and 3 molecules
    // in part 1, a new one of part 1 gets 2 + 1 + 3 = 6, and a molecule of part 2 standing there
    // moves to 7.
    c.m = molecp.NMolecFr + 1;
    for (int q = 1; q <= c.p; ++q) c.m += molecp.NMolecPart(q);
  }
  // The atomic part is ordered by composite part. With NAtIndFr = 10 and 5 and 3 atoms in parts 1
  // and 2, part 2 takes slots 16 to 18.
  c.a1 = cm4.NAtIndFr + 1;
  for (int q = 1; q < c.p; ++q) c.a1 += cm4.NAtIndPart(q);
  c.a2 = c.a1 + cm4.NAtIndPart(c.p) - 1;
  if (c.newmolecule) {
    // Set before openmolecule changes the model, so that a cancel from here on takes the changes
    // back.
    c.touched = true;
    openmolecule(c);
    for (;;) {
      const int natm = buildmodel(c);
      if (natm < 0) {
        cancel(c, ich);
        return;
      }
      if (natm > 0) break;
      fechybne(-1.f, -1.f, "Warning - no atom selected for the molecule", "", 0, 3);
      if (!feyesno(-1.f, -1.f, "Do you want to define molecule once more?", 1)) {
        cancel(c, ich);
        return;
      }
    }
  }
  c.touched = true;
  const int n = positions(c, nstart);
  // positions gives -1 when nothing was placed, or the old count when an existing molecule gained
  // no position; both end as a cancel, which also drops a newly built molecule.
  if (n <= nstart) {
    cancel(c, ich);
    return;
  }
  molecp.NMolPos(c.m) = n;
  // Comes before the atom counts are set, since NAtAll and NAtCalc are taken from the atomic part
  // that remains.
  if (!c.usemodel) removemarked(c);
  cm4.NAtMolLen = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m) cm4.NAtMolLen += molatoms(m);
  cm4.NAtAll = cm4.NAtInd;
  // savephase and setmol run with NAtCalc at the atomic part alone. Afterwards it is set to
  // NAtAll, so that it takes in what setmol has added to that count.
  cm4.NAtCalc = cm4.NAtInd;
  savephase();
  setmol(0, 0);
  cm4.NAtCalc = cm4.NAtAll;
  ich = 0;
}

}  // namespace vorn
