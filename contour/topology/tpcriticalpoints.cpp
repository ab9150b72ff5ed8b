/*
 * Asks for the kind of critical-point search and its limits, prepares the region and the density
 * atoms, then hands over to the search for that kind. The limits are written to topolc, while the
 * kind and the points of a line search stay in remembered, so the next dialog of the run starts
 * from them. For a line or a box in cell fractions the region goes into mapy before
 * condefatfordencalc is called. A cancel or a failure at any of these stages returns before a
 * search begins.
 */
#include "contour/topology/tpcriticalpoints.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contour/density/condefatfordencalc.h"
#include "contour/sections/condefgensection.h"
#include "contour/density/condensity.h"
#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/topology/cpreadscope.h"
#include "contour/topology/cpsearchbond.h"
#include "contour/topology/cpsearchfrompoint.h"
#include "contour/topology/cpsearchinmap.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpdensitymodel.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

const char* const KindText[4] = {"between all bonds within interval", "along specified line",
                                 "in paralleliped - cell fraction", "in paralleliped - general"};

// Kept between calls within one run.
struct Remembered {
  // Counts from 1, so the text of a kind is KindText[kind - 1]; tpcriticalpoints branches on the
  // same numbers.
  int kind = 1;
  std::string text[2] = {std::string(80, ' '), std::string(80, ' ')};
  float x[2][3] = {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
};
Remembered remembered;

struct Line6 {
  int point[2] = {0, 0};
  int dgeom = 0, dmin = 0, dmax = 0;
};

// The windows of line 6 for the kind, after closing those of the previous one.
void openline6(int id, int kind, Line6& w) {
  for (int* e : {&w.point[0], &w.point[1], &w.dgeom, &w.dmin, &w.dmax})
    if (*e > 0) {
      fequestedwremove(*e);
      *e = 0;
    }
  // A line search needs its two points here and has no neighbourhood radius; the other kinds show
  // D(geom), and the bond search adds the interval D(min) to D(max).
  if (kind == 2) {
    const char* labels[2] = {"%1st point", "%2nd point"};
    for (int p = 0; p < 2; ++p) {
      const float xl = 5.f + 100.f * static_cast<float>(p);
      fequestedwmake(id, xl, 6, xl + fetxlengthunder(labels[p]) + 5.f, 6, labels[p], "L", 55.f, defsize.EdwYd, 0);
      w.point[p] = edw.EdwLastMade;
      fequeststringedwopen(w.point[p], usedtext(remembered.text[p]));
    }
    return;
  }
  const float part = fetxlengthunder("D(%geom)") + 3.f;
  float xl = 5.f;
  fequestedwmake(id, xl, 6, xl + part, 6, "D(%geom)", "L", 25.f, defsize.EdwYd, 0);
  w.dgeom = edw.EdwLastMade;
  // The windows are filled from topolc, not from what was typed before, so a change of kind brings
  // back the last accepted values.
  fequestrealedwopen(w.dgeom, topolc.DGeomCP, false, false);
  if (kind != 1) return;
  xl += part + 25.f + 12.f;
  fequestedwmake(id, xl, 6, xl + part, 6, "D(m%in)", "L", 25.f, defsize.EdwYd, 0);
  w.dmin = edw.EdwLastMade;
  fequestrealedwopen(w.dmin, topolc.DMinCP, false, false);
  xl += part + 25.f + 12.f;
  fequestedwmake(id, xl, 6, xl + part, 6, "D(m%ax)", "L", 25.f, defsize.EdwYd, 0);
  w.dmax = edw.EdwLastMade;
  fequestrealedwopen(w.dmax, topolc.DMaxCP, false, false);
}

// Both point texts of the line search; false after the atom reader's message.
bool readpoints(const Line6& w, int& atoms) {
  float x[2][3];
  std::string text[2];
  int kinds[2] = {0, 0};
  // Both texts are read before remembered is touched, so an error in the second point leaves the
  // earlier pair whole. ierr has three outcomes: positive rejects the text, zero and negative
  // accept it, and a negative one also has the text itself remembered.
  for (int p = 0; p < 2; ++p) {
    text[p] = edwstringquest(w.point[p]);
    int ierr = 0;
    ctiat(text[p], x[p], ierr);
    if (ierr > 0) return false;
    kinds[p] = ierr;
  }
  for (int p = 0; p < 2; ++p) {
    std::copy(x[p], x[p] + 3, remembered.x[p]);
    if (kinds[p] < 0) {
      std::string t = text[p];
      zhusti(t);
      velka(t);
      remembered.text[p] = tofield(t, 80);
    }
  }
  // The flag is 1 just when both readings came back negative; one such point paired with a zero
  // reading gives 0.
  atoms = kinds[0] < 0 && kinds[1] < 0 ? 1 : 0;
  return true;
}

// The dialog; false after Esc.
bool parameters(int& atoms) {
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 8, "Define parameters for CP search", 1, colors.ColorLightGray, 0, 0);
  float longest = 0.f;
  for (const char* t : KindText) longest = std::max(longest, fetxlength(t));
  float xe = 5.f + fetxlengthunder("%Type of search") + 5.f;
  fequestedwmake(id, 5.f, 1, xe, 1, "%Type of search", "L", longest + 10.f, defsize.EdwYd, 0);
  const int typeedw = edw.EdwLastMade;
  // Works on a copy, so that Esc after a change in the menu leaves the remembered kind as it was.
  int kind = remembered.kind;
  fequeststringedwopen(typeedw, KindText[kind - 1]);
  fequestbuttonmake(id, xe + longest + 10.f, 1, 8.f, defsize.ButYd, "v");
  const int arrow = but.ButtonLastMade;
  fequestbuttonopen(arrow, 1);
  auto real = [&](int line, const char* label, float w, float value) {
    fequestedwmake(id, 5.f, line, 5.f + fetxlengthunder(label) + 5.f, line, label, "L", w, defsize.EdwYd, 0);
    fequestrealedwopen(edw.EdwLastMade, value, false, false);
    return edw.EdwLastMade;
  };
  const int critedw = real(2, "CP %criterion - delta(Rho)<", 35.f, topolc.CritCP);
  fequesteudmake(id, 5.f, 3, 5.f + fetxlengthunder("Max. %number of iterations") + 5.f, 3,
                 "Max. %number of iterations", "L", 25.f, defsize.EdwYd, 0);
  const int iteredw = edw.EdwLastMade;
  fequestintedwopen(iteredw, topolc.MaxIterCP, false);
  fequesteudopen(iteredw, 1, 200, 1, 0.f, 0.f, 0.f);
  const int stepedw = real(4, "Max. iteration %step", 35.f, topolc.MaxStepCP);
  const int rhoedw = real(5, "Min. %density", 35.f, topolc.RhoMinCP);
  Line6 w;
  openline6(id, kind, w);
  int ich = 0;
  int slot = id;
  // The first call gets flag 0 and the later ones 1. The loop ends only with kCheckEnded, and ich
  // then tells OK (0) from a cancel.
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      // OK is accepted at once unless the points of a line search have to be read first. Clearing
      // QuestCheck lets the next fequestevent finish the dialog; after a bad point the button is
      // released instead and the dialog stays open for a correction.
      if (kind != 2 || readpoints(w, atoms)) {
        quest.QuestCheck(slot) = 0;
        continue;
      }
      febuttonoff(quest.OkButton);
    } else if (event.CheckType == kEventButton && event.CheckNumber == arrow) {
      std::vector<std::string> items(KindText, KindText + 4);
      const int k = femenu(edwxminquest(typeedw) + 2.5f, edwymaxquest(typeedw), items, 1, 4, 1, 0, 50);
      if (k >= 1 && k <= 4 && k != kind) {
        kind = k;
        openline6(id, kind, w);
        fequeststringedwopen(typeedw, KindText[kind - 1]);
      }
      fequestbuttonoff(arrow);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich != 0) {
    fequestremove(id);
    return false;
  }
  fequestrealfromedw(critedw, topolc.CritCP);
  fequestintfromedw(iteredw, topolc.MaxIterCP);
  fequestrealfromedw(stepedw, topolc.MaxStepCP);
  fequestrealfromedw(rhoedw, topolc.RhoMinCP);
  if (kind != 2) fequestrealfromedw(w.dgeom, topolc.DGeomCP);
  if (kind == 1) {
    fequestrealfromedw(w.dmin, topolc.DMinCP);
    fequestrealfromedw(w.dmax, topolc.DMaxCP);
  }
  remembered.kind = kind;
  fequestremove(id);
  return true;
}

}  // namespace

void resettpcriticalpoints() { remembered = Remembered(); }

void tpcriticalpoints() {
  consetlocdensity();
  if (units.ErrFlag != 0 || !tpdensitymodel("the critical-point search")) return;
  int atoms = 0;
  if (!parameters(atoms)) return;
  const int kind = remembered.kind;
  // Puts the axes back into their natural order, whatever an earlier map left in mapy.
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  int reuse = 0;
  if (kind == 2) {
    for (int i = 1; i <= 3; ++i) {
      // The points may be given in any order, so each axis is sorted by itself: (0.1, 0.6, 0) and
      // (0.4, 0.2, 0) give 0.1 to 0.4, 0.2 to 0.6 and 0 to 0. The search itself still gets the two
      // points as entered.
      mapy.XMin(i) = std::min(remembered.x[0][i - 1], remembered.x[1][i - 1]);
      mapy.XMax(i) = std::max(remembered.x[0][i - 1], remembered.x[1][i - 1]);
    }
  } else if (kind == 3) {
    const std::string map = usedtext(file.StructureName) + ".z81";
    // An empty .z81 is not offered for reuse. With a reused map the grid and the density atoms
    // come from the file, hence reuse also skips the atom step below.
    if (existfile(map) && fefilesize(map) > 0 &&
        feyesno(-1.f, -1.f, "Do you want to analyze the previously created map", 1)) {
      reuse = 1;
      if (!cpopenoldmap()) return;
    } else {
      float xmin[3], xmax[3], dx[3];
      int ierr = 0;
      cpreadscope(xmin, xmax, dx, ierr);
      if (ierr != 0) return;
      for (int i = 1; i <= 3; ++i) {
        mapy.XMin(i) = xmin[i - 1];
        mapy.XMax(i) = xmax[i - 1];
        mapy.Dx(i) = dx[i - 1];
      }
    }
  } else if (kind == 4) {
    conprelim();
    if (units.ErrFlag != 0) return;
    // These settings must stand before condefgensection, which is where the user defines the
    // general box; a cancel there ends the whole run.
    zaklc.MapKind = 4;
    zaklc.DensityKind = 5;
    zaklc.ModelMap = 1;
    zaklc.GenSect = 1;
    covar.MCOn = 0;
    int ich = 0;
    condefgensection("", 1, ich);
    if (ich != 0 || units.ErrFlag != 0) return;
  }
  if (reuse == 0) {
    // Every atom takes part unless the selection says otherwise.
    if (static_cast<int>(pdf.AtomSelected.size()) != cm4.NAtAll)
      pdf.AtomSelected.assign(static_cast<std::size_t>(std::max(cm4.NAtAll, 1)), 1);
    int ich = 0;
    condefatfordencalc("topological analysis", kind == 1 ? 4 : 3, ich);
    if (ich != 0 || units.ErrFlag != 0) return;
  }
  // Kinds 3 and 4 share the map search and differ only in the box argument, 0 for cell fractions
  // and 1 for the general section.
  switch (kind) {
    case 1: cpsearchbond(); break;
    case 2:
      cpsearchalongline(remembered.x[0], remembered.x[1], remembered.text[0], remembered.text[1], atoms, 0);
      break;
    default: cpsearchinmap(kind == 3 ? 0 : 1, reuse); break;
  }
}

}  // namespace vorn
