/*
 * Lets the user define a section through the map by three points, a step, a scope and a shift,
 * then has conmakegensection build its frame and grid. condefgensection opens the dialog and
 * rundialog sends its events to pointtyped or otherchecked. Point entries go straight into the
 * shared conplane, from which showsection refills the windows; scope, shift and step edits stay in
 * their windows until takesection reads them after OK. Renaming and deleting named planes works on
 * the command file .l51 instead, through a changed copy .l52 that replaces it.
 */
#include "contour/sections/condefgensection.h"

#include <algorithm>
#include <cmath>

#include "contour/sections/conmakegensection.h"
#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "crystal/atoms/atsym.h"
#include "crystal/modulation/trortho.h"
#include "files/m50/iom50.h"
#include "platform/blocks/but.h"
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
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// The scan starts at position 0, so this gives the keyword by which conrenameplanes tells the
// lines of the command file apart.
std::string firstword(const std::string& line) {
  int k = 0;
  std::string w;
  kus(line, k, w);
  mala(w);
  return std::string(usedpart(w));
}

// Meant for 1 to 3, the numbers of the three points; larger numbers would get "rd" as well.
std::string ordinal(int i) { return std::to_string(i) + (i == 1 ? "st" : i == 2 ? "nd" : "rd"); }

// A threshold instead of a test for equality with ConUndefined (-1111), so real coordinates must
// stay above -1000. Callers test only the first coordinate, since the three of a point are set and
// cleared together.
bool undefined(float x) { return x < -1000.f; }

// The rename dialog; true when it changed the command file.
bool renamedialog() {
  const int n = conplane.NPlanes;
  if (n < 1) return false;
  const int id = nextquestid();
  if (id == 0) return false;
  // Two planes share a row and each row takes two dialog lines, with one more line for the
  // buttons: 5 planes give 3 rows and 7 lines.
  const int rows = (n + 1) / 2;
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 2 * rows + 1, "Rename/Delete planes", 0, colors.ColorLightGray, 0, 0);
  std::vector<std::string> names(n);
  std::vector<int> edws(n);
  for (int i = 1; i <= n; ++i) {
    names[i - 1] = tofield(conplane.PlaneName(i), 20);
    const int r = (i - 1) / 2, c = (i - 1) % 2;
    fequestselwmake(id, 10.f + 95.f * c, 2 * r + 1, names[i - 1], 85.f, defsize.SelwYd, 0, 1);
    // Selection windows are addressed by the plane number i itself, here and in selwlogicquest,
    // whereas the edit windows need their numbers kept in edws.
    fequestselwopen(i, i == 1);
    fequestedwmake(id, 10.f + 95.f * c, 2 * r + 2, 10.f + 95.f * c, 2 * r + 2, "", "L", 85.f, defsize.EdwYd, 1);
    edws[i - 1] = edw.EdwLastMade;
  }
  fequestbuttonmake(id, 20.f, 2 * rows + 1, 45.f, defsize.ButYd, "%Rename");
  const int ren = but.ButtonLastMade;
  fequestbuttonmake(id, 78.f, 2 * rows + 1, 45.f, defsize.ButYd, "%Delete");
  const int del = but.ButtonLastMade;
  fequestbuttonmake(id, 136.f, 2 * rows + 1, 45.f, defsize.ButYd, "%Undelete");
  const int und = but.ButtonLastMade;
  fequestbuttonopen(ren, 1);
  fequestbuttonopen(del, 1);
  fequestbuttonopen(und, 1);
  fequestbuttondisable(und);
  int selected = 1, editing = 0;
  // Fits the three buttons to the selected plane: a plane marked as deleted can only be undeleted,
  // any other only renamed or deleted. It has to run after each change of the selection or of a
  // name.
  auto buttons = [&] {
    const bool gone = names[selected - 1] == ConDeletedPlane;
    if (gone) {
      fequestbuttondisable(ren);
      fequestbuttondisable(del);
      fequestbuttonoff(und);
    } else {
      fequestbuttonoff(ren);
      fequestbuttonoff(del);
      fequestbuttondisable(und);
    }
  };
  int flag = 0, ich = 0;
  for (;;) {
    int qid = id;
    fequestevent(qid, flag, ich);
    flag = 1;
    // The selection is read again after each event, before the buttons are looked at, so that they
    // act on the plane selected now.
    for (int i = 1; i <= n; ++i)
      if (selwlogicquest(i)) selected = i;
    if (event.CheckType == kCheckEnded) break;
    // Only one name is typed at a time. The edit window takes the place of the selection window
    // until its own event closes it, and editing remembers the plane even if the selection moves
    // meanwhile.
    if (event.CheckType == kEventButton && event.CheckNumber == ren && editing == 0) {
      editing = selected;
      fequestselwclose(selected);
      fequeststringedwopen(edws[selected - 1], usedpart(names[selected - 1]));
      eventdone();
    } else if (event.CheckType == kEventEditWindow && editing > 0 && event.CheckNumber == edws[editing - 1]) {
      // Padded to 20 characters like the other names, so that the comparison with ConDeletedPlane,
      // which is 20 dashes, works on equal lengths.
      names[editing - 1] = tofield(usedpart(edwstringquest(edws[editing - 1])), 20);
      fequestedwclose(edws[editing - 1]);
      fequestselwopen(editing, true);
      fequestselwchangetext(editing, names[editing - 1]);
      editing = 0;
      buttons();
    } else if (event.CheckType == kEventButton && (event.CheckNumber == del || event.CheckNumber == und)) {
      // Deleting only marks the entry in names; the file is untouched until conrenameplanes runs
      // after OK. Undelete takes the name from conplane, so a name typed before the deletion is
      // not brought back.
      names[selected - 1] = event.CheckNumber == del ? ConDeletedPlane : tofield(conplane.PlaneName(selected), 20);
      fequestselwchangetext(selected, names[selected - 1]);
      buttons();
      eventdone();
    } else {
      buttons();
      nebylosetren();
    }
  }
  fequestremove(id);
  // A cancel drops the local names, which leaves both the file and conplane as they were.
  if (ich != 0) return false;
  return conrenameplanes(names);
}

}  // namespace

// Resets the whole definition, so nothing of an earlier section survives. The step is left
// negative on purpose of the test in startsection, which then replaces it by a proposed one.
void congensectiondefaults() {
  Conplane& c = conplane;
  for (int k = 1; k <= 3; ++k) {
    c.PlanePointKind(k) = 0;
    c.PlaneAtom(k) = std::string(80, ' ');
    for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = ConUndefined;
  }
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) c.PlaneDiff(i, k) = ConUndefined;
  c.PlaneStep = ConUndefined;
  const float scope[3] = {2.f, 2.f, 0.f}, shift[3] = {1.f, 1.f, 0.f};
  for (int i = 1; i <= 3; ++i) {
    c.PlaneScope(i) = scope[i - 1];
    c.PlaneShift(i) = shift[i - 1];
  }
}

// With point 1 moved from (0, 0, 0) to (0.5, 0, 0), a point 2 given by the difference (1, 0, 0)
// moves to (1.5, 0, 0), while one given by the coordinates (1, 0, 0) stays and its difference
// becomes (0.5, 0, 0). Differences are stored for points 2 and 3 only, hence the index k - 1.
// Points of kind 0 and undefined values are passed over.
void congensectionfollow() {
  Conplane& c = conplane;
  if (undefined(c.PlanePoint(1, 1))) return;
  for (int k = 2; k <= 3; ++k) {
    if (c.PlanePointKind(k) == 3) {
      if (undefined(c.PlaneDiff(1, k - 1))) continue;
      for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = c.PlanePoint(i, 1) + c.PlaneDiff(i, k - 1);
    } else if (c.PlanePointKind(k) == 1 || c.PlanePointKind(k) == 2) {
      if (undefined(c.PlanePoint(1, k))) continue;
      for (int i = 1; i <= 3; ++i) c.PlaneDiff(i, k - 1) = c.PlanePoint(i, k) - c.PlanePoint(i, 1);
    }
  }
}

// Keeps the first point centred until the user types another shift. With remembered (2, 2, 0) and
// shift (1, 1, 0), a scope of (4, 2, 0) gives the shift (2, 1, 0); a typed shift of (0.5, 1, 0)
// would stay.
void congensectionscope(const float* scope, bool shiftblank, float* shift, float* remembered) {
  auto half = [](const float* s, const float* h) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(2.f * h[i] - s[i]) > 0.0001f) return false;
    return true;
  };
  // The blank test must come first: the caller leaves shift unset when its window is blank, and
  // half would read it.
  if (shiftblank || half(remembered, shift)) {
    for (int i = 0; i < 3; ++i) {
      shift[i] = 0.5f * scope[i];
      // Remembering the scope that the shift was made from is what lets the next change of scope
      // find the shift still at half and follow again.
      remembered[i] = scope[i];
    }
  } else if (half(scope, shift)) {
    for (int i = 0; i < 3; ++i) remembered[i] = scope[i];
  }
}

// Copies the file line by line and changes only lines between "contour" and "end". With the names
// "A", the deleted text and "C", planes 1 and 3 remain, NPlanes becomes 2 and PlaneName(2) becomes
// "C". The names in conplane are changed last, after the file has been replaced, so a failure
// before that leaves them alone.
bool conrenameplanes(const std::vector<std::string>& names) {
  const std::string l51 = structurebase() + ".l51", l52 = structurebase() + ".l52";
  const int in = nextlogicnumber();
  openfile(in, l51, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  std::vector<std::string> lines;
  std::string rec;
  while (unitreadrecord(in, rec) == UnitOk) lines.push_back(std::string(usedpart(tofield(rec, 80))));
  unitclose(in);
  std::vector<std::string> out, kept;
  bool block = false, dropping = false;
  int plane = 0;
  for (const std::string& l : lines) {
    const std::string w = firstword(l);
    if (!block) {
      block = w == "contour";
      out.push_back(l);
      continue;
    }
    // Tested ahead of "end", so that nothing inside a dropped plane can close the block; the
    // "endplane" line is dropped too.
    if (dropping) {
      if (w == "endplane") dropping = false;
      continue;
    }
    if (w == "end") {
      block = false;
      out.push_back(l);
      continue;
    }
    if (w == "plane") {
      // Counts the dropped planes as well, because names is indexed by the position in the old
      // file. Planes beyond the end of names keep the name they have in conplane.
      ++plane;
      const std::string name = plane <= static_cast<int>(names.size()) ? tofield(names[plane - 1], 20)
                                                                        : tofield(conplane.PlaneName(plane), 20);
      if (name == ConDeletedPlane) {
        dropping = true;
        continue;
      }
      out.push_back("plane " + std::string(usedpart(name)));
      kept.push_back(name);
      continue;
    }
    out.push_back(l);
  }
  const int o = nextlogicnumber();
  openfile(o, l52, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  bool ok = true;
  // After the first failed write no further one is tried, but the unit is still closed below,
  // since unitclose stands to the left of the &&.
  for (const std::string& l : out) ok = ok && unitwriterecord(o, l) == UnitOk;
  ok = unitclose(o) == UnitOk && ok;
  if (!ok) {
    deletefile(l52);
    fechybne(-1.f, -1.f, "the file \"" + l52 + "\" could not be written", "", 0, 2);
    return false;
  }
  // An unchanged copy means there was nothing to rename or delete, and the caller must not take
  // this for a change.
  if (!filediff(l51, l52)) {
    deletefile(l52);
    return false;
  }
  movefile(l52, l51, 0);
  conplane.NPlanes = static_cast<int>(kept.size());
  for (int i = 1; i <= conplane.NPlanes && i <= ConMaxPlanes; ++i) conplane.PlaneName(i) = kept[i - 1];
  return true;
}

namespace {

// The dialog's windows and what the steps of the dialog share.
struct SectionDialog {
  // top is the number of lines used by the plane choice above the point windows. A window number
  // of 0 means that the window was not made, which otherchecked and rundialog rely on.
  int id = 0, mode = 0, top = 0;
  int rnew = 0, rold = 0, nameedw = 0, arrow = 0, renbutton = 0;
  // Indexed by point number minus 1; diffedw[0] stays 0 because the first point has no difference
  // to itself.
  int atomedw[3] = {0, 0, 0}, coordedw[3] = {0, 0, 0}, diffedw[3] = {0, 0, 0};
  int stepedw = 0, scopeedw = 0, shiftedw = 0, adjust = 0, cutoffedw = 0;
  // The scope from which the shift was last derived, see congensectionscope.
  float remembered[3] = {0.f, 0.f, 0.f};
  // Set once the command file has been changed, so that a cancel of the dialog knows there is
  // something to ask about.
  bool planeschanged = false;
};

// The choice between a new and an old plane, the old one's name and the rename button.
void makeplanechoice(SectionDialog& g) {
  const Conplane& c = conplane;
  const int id = g.id;
  fequestcrwmake(id, 15.f, 1, 5.f, 1, "%Define new", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  g.rnew = cross.CrwLastMade;
  fequestcrwmake(id, 15.f, 2, 5.f, 2, "%Use old", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  g.rold = cross.CrwLastMade;
  fequestcrwopen(g.rnew, true);
  fequestcrwopen(g.rold, false);
  // With a single plane there is nothing to pick from, so the name window and the arrow are left
  // out and their numbers stay 0.
  if (c.NPlanes >= 2) {
    fequestedwmake(id, 60.f, 2, 70.f, 2, "%=>", "L", 70.f, defsize.EdwYd, 0);
    g.nameedw = edw.EdwLastMade;
    fequestbuttonmake(id, 142.f, 2, 8.f, defsize.ButYd, "v");
    g.arrow = but.ButtonLastMade;
  }
  fequestbuttonmake(id, 155.f, 2, 70.f, defsize.ButYd,
                    c.NPlanes >= 2 ? "%Rename/Delete planes" : "%Rename/Delete plane");
  g.renbutton = but.ButtonLastMade;
  fequestbuttonopen(g.renbutton, 1);
}

// The windows of the three points, the scope and, for mode 1, the cutoff of the atoms.
void makewindows(SectionDialog& g) {
  const int id = g.id, top = g.top;
  fequestlabelmake(id, 45.f, top + 1, "Atom", "C");
  fequestlabelmake(id, 110.f, top + 1, "Coordinates", "C");
  fequestlabelmake(id, 185.f, top + 1, "Difference to 1st", "C");
  for (int k = 1; k <= 3; ++k) {
    fequestedwmake(id, 5.f, top + 1 + k, 20.f, top + 1 + k, ordinal(k), "L", 50.f, defsize.EdwYd, 0);
    g.atomedw[k - 1] = edw.EdwLastMade;
    fequestedwmake(id, 75.f, top + 1 + k, 75.f, top + 1 + k, "", "L", 70.f, defsize.EdwYd, 0);
    g.coordedw[k - 1] = edw.EdwLastMade;
    if (k >= 2) {
      fequestedwmake(id, 150.f, top + 1 + k, 150.f, top + 1 + k, "", "L", 70.f, defsize.EdwYd, 0);
      g.diffedw[k - 1] = edw.EdwLastMade;
    }
  }
  fequestlinemake(id, top + 5);
  fequestlabelmake(id, 115.f, top + 6, "Scope", "C");
  fequestedwmake(id, 10.f, top + 7, 10.f, top + 8, "%Interpolation step", "L", 35.f, defsize.EdwYd, 0);
  g.stepedw = edw.EdwLastMade;
  fequestedwmake(id, 55.f, top + 7, 55.f, top + 8, "%Scope of section", "L", 70.f, defsize.EdwYd, 0);
  g.scopeedw = edw.EdwLastMade;
  fequestedwmake(id, 135.f, top + 7, 135.f, top + 8, "%1st point put to", "L", 70.f, defsize.EdwYd, 0);
  g.shiftedw = edw.EdwLastMade;
  fequestlabelmake(id, 208.f, top + 8, "[Ang]", "L");
  fequestbuttonmake(id, 150.f, top + 9, 40.f, defsize.ButYd, "%Adjust");
  g.adjust = but.ButtonLastMade;
  fequestbuttonopen(g.adjust, 1);
  // The cutoff is made only in this mode, and takesection must test the same mode before it reads
  // the window.
  if (g.mode == 1) {
    fequestlinemake(id, top + 10);
    fequestedwmake(id, 10.f, top + 11, 120.f, top + 11, "%Cutoff distance for atoms", "L", 40.f, defsize.EdwYd, 0);
    g.cutoffedw = edw.EdwLastMade;
    fequestlabelmake(id, 165.f, top + 11, "[Ang]", "L");
    fequestrealedwopen(g.cutoffedw, pdf.AtomCutoff, false, false);
  }
}

// The section to start from: the old plane in use read from the keys, else the defaults.
void startsection(bool old, int mode) {
  Conplane& c = conplane;
  bool read = false;
  if (old && mapy.PlaneInUse >= 1) {
    // The defaults go in first, so that a value the keys leave out does not stay from the section
    // shown before.
    congensectiondefaults();
    zaklc.GenSect = 1;
    conreadkeys();
    // A failed read is not passed on: the flag is cleared and the defaults are used in its place.
    read = units.ErrFlag == 0;
    units.ErrFlag = 0;
  }
  if (!read) {
    if (!old) mapy.PlaneInUse = 0;
    congensectiondefaults();
  }
  // Negative only while undefined, so a step read from the keys of an old plane is kept.
  if (c.PlaneStep < 0.f) c.PlaneStep = congensectionstep(zaklc.ModelMap != 0 || mode == 1);
}

// The caller's first point: an atom name or coordinates.
void firstpoint(std::string_view atom) {
  Conplane& c = conplane;
  std::string first(usedpart(atom));
  // ctiat tells the two kinds apart by ierr: below 0 the text is an atom and is kept as its name,
  // at 0 it holds coordinates and the name stays blank. Above 0 the proposal is ignored without a
  // message and the point stays as it was.
  if (!first.empty()) {
    float x[3];
    int ierr = 0;
    std::string t = first;
    ctiat(t, x, ierr);
    if (ierr <= 0) {
      for (int i = 1; i <= 3; ++i) c.PlanePoint(i, 1) = x[i - 1];
      c.PlanePointKind(1) = ierr < 0 ? 1 : 2;
      c.PlaneAtom(1) = tofield(ierr < 0 ? t : std::string(), 80);
      congensectionfollow();
    }
  } else if (undefined(c.PlanePoint(1, 1))) {
    c.PlaneAtom(1) = std::string(80, ' ');
  }
}

// The points, step, scope and shift of the section into the windows.
void showsection(const SectionDialog& g) {
  // Refills the windows from conplane, which must therefore be up to date before the call.
  const Conplane& c = conplane;
  for (int k = 1; k <= 3; ++k) {
    fequeststringedwopen(g.atomedw[k - 1], usedpart(c.PlaneAtom(k)));
    const float p[3] = {c.PlanePoint(1, k), c.PlanePoint(2, k), c.PlanePoint(3, k)};
    fequestrealaedwopen(g.coordedw[k - 1], p, 3, undefined(p[0]), false);
    if (k >= 2) {
      const float d[3] = {c.PlaneDiff(1, k - 1), c.PlaneDiff(2, k - 1), c.PlaneDiff(3, k - 1)};
      fequestrealaedwopen(g.diffedw[k - 1], d, 3, undefined(d[0]), false);
    }
    const int kind = c.PlanePointKind(k);
    // Marks the window through which the point was given, since that decides what follows when
    // point 1 moves; kind 0 marks none.
    if (kind == 1) fequestedwselected(g.atomedw[k - 1]);
    if (kind == 2) fequestedwselected(g.coordedw[k - 1]);
    if (kind == 3 && k >= 2) fequestedwselected(g.diffedw[k - 1]);
  }
  fequestrealedwopen(g.stepedw, c.PlaneStep, false, false);
  const float s[3] = {c.PlaneScope(1), c.PlaneScope(2), c.PlaneScope(3)};
  const float h[3] = {c.PlaneShift(1), c.PlaneShift(2), c.PlaneShift(3)};
  fequestrealaedwopen(g.scopeedw, s, 3, false, false);
  fequestrealaedwopen(g.shiftedw, h, 3, false, false);
}

// Point window field (0-2 the atoms, 3-5 the coordinates, 6-7 the differences to the first)
// changed to now: the point taken as an atom, coordinates or a difference, its difference to the
// first point made, and the windows shown again.
void pointtyped(const SectionDialog& g, int field, int num, const std::string& now) {
  Conplane& c = conplane;
  const int k = field < 3 ? field + 1 : field < 6 ? field - 2 : field - 5;
  bool done = false;
  if (field < 3) {
    std::string t(usedpart(now));
    if (!t.empty()) {
      float x[3];
      int ierr = 0;
      ctiat(t, x, ierr);
      if (ierr < 0) {
        for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = x[i - 1];
        c.PlaneAtom(k) = tofield(t, 80);
        c.PlanePointKind(k) = 1;
        done = true;
      } else {
        // A refused entry leaves the point and its kind unchanged and returns the user to the same
        // window.
        if (ierr == 0) fechybne(-1.f, -1.f, "Atom isn't on the file, try again", " ", 0, 2);
        fequestedwselected(num);
      }
    }
  } else {
    float x[3];
    fequestrealafromedw(num, x);
    c.PlaneAtom(k) = std::string(80, ' ');
    if (field < 6) {
      for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = x[i - 1];
      c.PlanePointKind(k) = 2;
    } else {
      for (int i = 1; i <= 3; ++i) c.PlaneDiff(i, k - 1) = x[i - 1];
      c.PlanePointKind(k) = 3;
      if (!undefined(c.PlanePoint(1, 1)))
        for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = c.PlanePoint(i, 1) + x[i - 1];
    }
    done = true;
  }
  if (done) {
    if (k >= 2 && c.PlanePointKind(k) != 3 && !undefined(c.PlanePoint(1, 1)))
      for (int i = 1; i <= 3; ++i) c.PlaneDiff(i, k - 1) = c.PlanePoint(i, k) - c.PlanePoint(i, 1);
    // Points 2 and 3 depend on the first one, so they are brought in line before the windows are
    // shown.
    if (k == 1) congensectionfollow();
    showsection(g);
  }
}

// A check point other than a point window: the scope, Adjust, the new or old plane, the list of
// old planes and the rename button.
void otherchecked(SectionDialog& g, int num) {
  Conplane& c = conplane;
  if (event.CheckType == kEventEditWindow && num == g.scopeedw) {
    float s[3], h[3];
    fequestrealafromedw(g.scopeedw, s);
    const bool blank = usedpart(edwstringquest(g.shiftedw)).empty();
    // h stays unset for a blank window; congensectionscope is told so by blank and fills it.
    if (!blank) fequestrealafromedw(g.shiftedw, h);
    congensectionscope(s, blank, h, g.remembered);
    fequestrealaedwopen(g.shiftedw, h, 3, false, false);
  } else if (event.CheckType == kEventButton && num == g.adjust) {
    // Unlike a change of scope, this centres the first point even when another shift was typed,
    // and from here on the shift follows the scope again.
    float s[3], h[3];
    fequestrealafromedw(g.scopeedw, s);
    for (int i = 0; i < 3; ++i) {
      h[i] = 0.5f * s[i];
      g.remembered[i] = s[i];
    }
    fequestrealaedwopen(g.shiftedw, h, 3, false, false);
    fequestbuttonoff(g.adjust);
    fequestedwselected(g.shiftedw);
    eventdone();
  } else if (event.CheckType == kEventCheckBox && (num == g.rnew || num == g.rold)) {
    const bool old = crwlogicquest(g.rold);
    // Without an earlier choice the first plane is taken, which is also the only one when there is
    // no list.
    if (old && mapy.PlaneInUse < 1) mapy.PlaneInUse = 1;
    // The name window and its arrow exist only with two or more planes.
    if (g.nameedw > 0) {
      if (old) {
        fequeststringedwopen(g.nameedw, usedpart(c.PlaneName(mapy.PlaneInUse)));
        fequestbuttonopen(g.arrow, 1);
      } else {
        fequestedwclose(g.nameedw);
        fequestbuttonclose(g.arrow);
      }
    }
    startsection(old, g.mode);
    showsection(g);
  } else if (event.CheckType == kEventButton && g.arrow > 0 && num == g.arrow) {
    std::vector<std::string> items;
    for (int i = 1; i <= c.NPlanes; ++i) items.push_back(tofield(c.PlaneName(i), 20));
    const int k = femenu(-1.f, -1.f, items, 1, c.NPlanes, 1, 0, 20);
    // Without a choice from the list, the plane in use and the windows stay as they are.
    if (k >= 1) {
      mapy.PlaneInUse = k;
      fequeststringedwopen(g.nameedw, usedpart(c.PlaneName(k)));
      startsection(true, g.mode);
      showsection(g);
    }
    fequestbuttonoff(g.arrow);
    eventdone();
  } else if (event.CheckType == kEventButton && g.renbutton > 0 && num == g.renbutton) {
    // The call stands first, because with planeschanged on the left the || would skip the dialog
    // once a change had been made.
    g.planeschanged = renamedialog() || g.planeschanged;
    fequestbuttonoff(g.renbutton);
    eventdone();
  } else {
    nebylosetren();
  }
}

// The dialog's events until it ends; a point window acts only when its text changed.
void rundialog(SectionDialog& g, int& ich) {
  std::string texts[8];
  const int fields[8] = {g.atomedw[0],  g.atomedw[1],  g.atomedw[2], g.coordedw[0],
                         g.coordedw[1], g.coordedw[2], g.diffedw[1], g.diffedw[2]};
  // A start value that does not match the text of a window, so the first event of each point
  // window is handled as a change.
  for (std::string& t : texts) t = "\x01";
  int flag = 0;
  for (;;) {
    int qid = g.id;
    fequestevent(qid, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int num = event.CheckNumber;
    int field = -1;
    if (event.CheckType == kEventEditWindow)
      for (int f = 0; f < 8; ++f)
        if (fields[f] == num) field = f;
    if (field >= 0) {
      const std::string now = edwstringquest(num);
      // Merely leaving a window unchanged must not count as typing, or it would change the kind of
      // the point, for example from atom to coordinates.
      if (now == texts[field]) eventdone();
      else pointtyped(g, field, num, now);
    } else {
      otherchecked(g, num);
    }
    // Read back after every event, because showsection also rewrites windows the user did not
    // touch, and those texts must not look typed later.
    for (int f = 0; f < 8; ++f)
      if (fields[f] > 0) texts[f] = edwstringquest(fields[f]);
  }
}

// The windows of Ok into the section's points, step, scope, shift and cutoff.
void takesection(const SectionDialog& g) {
  // Has to run while the dialog still exists, as it reads the windows themselves.
  Conplane& c = conplane;
  for (int k = 1; k <= 3; ++k) {
    const std::string a(usedpart(edwstringquest(g.atomedw[k - 1])));
    c.PlaneAtom(k) = tofield(a, 80);
    // A blank window leaves the stored value alone, so a point never given stays undefined and
    // conmakegensection rejects the plane.
    if (!usedpart(edwstringquest(g.coordedw[k - 1])).empty()) {
      float x[3];
      fequestrealafromedw(g.coordedw[k - 1], x);
      for (int i = 1; i <= 3; ++i) c.PlanePoint(i, k) = x[i - 1];
    }
    if (k >= 2 && !usedpart(edwstringquest(g.diffedw[k - 1])).empty()) {
      float d[3];
      fequestrealafromedw(g.diffedw[k - 1], d);
      for (int i = 1; i <= 3; ++i) c.PlaneDiff(i, k - 1) = d[i - 1];
    }
  }
  float s[3], h[3];
  fequestrealfromedw(g.stepedw, c.PlaneStep);
  fequestrealafromedw(g.scopeedw, s);
  fequestrealafromedw(g.shiftedw, h);
  for (int i = 1; i <= 3; ++i) {
    c.PlaneScope(i) = s[i - 1];
    c.PlaneShift(i) = h[i - 1];
  }
  if (g.mode == 1) fequestrealfromedw(g.cutoffedw, pdf.AtomCutoff);
}

}  // namespace

// For modulated structures trortho(1) is in force while the dialog runs, and each way out must
// undo it with trortho(0).
void condefgensection(std::string_view atom, int mode, int& ich) {
  ich = 0;
  const bool modulated = modul.NDim > 3;
  if (modulated) trortho(1);
  Conplane& c = conplane;
  const bool named = c.NPlanes > 0;
  SectionDialog g;
  g.mode = mode;
  g.top = named ? 2 : 0;
  g.id = nextquestid();
  if (g.id == 0) {
    ich = 1;
    if (modulated) trortho(0);
    return;
  }
  // With named planes and mode 1 this gives 9 + 2 + 2 = 13 lines, the last being the cutoff at top
  // + 11.
  const int nlines = 9 + g.top + (mode == 1 ? 2 : 0);
  fequestcreate(g.id, -1.f, -1.f, 230.f, 0, nlines, "Plane/Volume", 0, colors.ColorLightGray, 0, 0);
  if (named) makeplanechoice(g);
  makewindows(g);
  mapy.PlaneInUse = 0;
  startsection(false, mode);
  firstpoint(atom);
  // Taken from the scope in use, so that the default shift (1, 1, 0) counts as half of (2, 2, 0)
  // and follows the first change.
  for (int i = 0; i < 3; ++i) g.remembered[i] = c.PlaneScope(i + 1);
  showsection(g);
  rundialog(g, ich);
  if (ich == 0) {
    takesection(g);
    fequestremove(g.id);
    // Undone before conmakegensection, which switches trortho on and off itself.
    if (modulated) trortho(0);
    zaklc.GenSect = 1;
    if (!conmakegensection()) ich = 1;
    return;
  }
  fequestremove(g.id);
  if (g.planeschanged) {
    if (!feyesno(-1.f, -1.f, "Do you want to save changes in plane definition?", 1)) iom50(0, 0);
    // Reached only after a cancel: the contour settings are set up again after the planes changed,
    // and an error flag left by this does not reach the caller.
    defaultcontour();
    nacticontour();
    units.ErrFlag = 0;
  }
  if (modulated) trortho(0);
}

}  // namespace vorn
