/*
 * Shows the data reduction menu until the user leaves it and starts one tool for each choice.
 * Before each showing datredenabled works out from the shared data which items can be chosen.
 * Tools report through units.ErrFlag, which is cleared before each menu, and changed notes whether
 * the reflection data were touched; both help decide whether a question about the next file is
 * asked at the end.
 */
#include "datred/datred.h"

#include <memory>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/corrections/abskvse.h"
#include "datred/cell/celltr.h"
#include "datred/cell/drchngmodvec.h"
#include "datred/reflfile/drexport.h"
#include "datred/sgtest/drsgtest.h"
#include "datred/reflfile/exportm91.h"
#include "datred/corrections/korstlp.h"
#include "datred/corrections/morfcryst.h"
#include "datred/import/nactim95.h"
#include "datred/import/prelimdatred.h"
#include "datred/m95edit/prfshow.h"
#include "datred/corrections/runxshape.h"
#include "editm50/em50gensym.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "main/componentslots.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

Sgtest sgtest;
SgRefl sgrefl;

// Rebuilds the object in place: every member returns to its initial value and what it held is
// released, while its address stays the same.
void resetsgtest() {
  std::destroy_at(&sgtest);
  std::construct_at(&sgtest);
}

namespace {

// The order is binding: datred branches on the position counted from 1, and datredenabled returns
// its flags in the same order.
const std::vector<std::string> MenuItems = {
    "%Import data collection file",  "Imp%ort psi-scan file",          "%Decay and Lp correction",
    "%Absorption correction",        "S%how crystal shape",            "Show/correct p%rofile",
    "Run %X-shape",                  "%Simulation of precession photo", "Space %group test",
    "%Cell transformation",          "Change of %modulation vector",   "%Export to SHELX"};

}  // namespace

std::vector<int> datredenabled() {
  const int code = m94info.difcode;
  const bool measured = code != 99;
  const bool xshape = idel(worksp.XShapeCommand) > 0;
  return {measured,
          measured,
          code == 2 || code == 3 || code == 8,
          measured,
          measured,
          zakladd.ProfPresent != 0,
          measured && xshape,
          1,
          measured,
          1,
          modul.NDim > 3,
          1};
}

void datred() {
  bool changed = false;
  // Noted before prelimdatred, so that a file which first appears during that call counts as a
  // change.
  const bool had95 = units.ExistM(7) != 0;
  units.ErrFlag = 0;
  prelimdatred();
  if (units.ErrFlag != 0) return;
  if (!had95 && units.ExistM(7) != 0) changed = true;
  for (;;) {
    // Worked out anew in each turn, because the tool just run may have changed what is possible.
    const std::vector<int> enabled = datredenabled();
    units.ErrFlag = 0;
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    const int item = femenunewat(-1.f, -1.f, MenuItems, enabled, 1, 12, 0, 0, 31);
    if (item < 1 || item > 12) break;
    if (item == 1 || item == 2) {
      nactim95(item);
      // Leaves with ErrFlag still set, which also suppresses the question at the end. After other
      // items a set flag is cleared in the next turn.
      if (units.ErrFlag != 0) break;
      changed = true;
    } else if (item == 3) {
      // cos 2theta of the graphite (002) monochromator, 2d = 6.7079 A.
      const float x = atomy.LamAve / 6.7079f;
      // By Bragg's law x is sin theta, and cos 2theta = 1 - 2 sin^2 theta. A wavelength of 0.71073
      // gives x of about 0.10595 and CosMon of about 0.97755.
      atomy.CosMon = 1.f - 2.f * x * x;
      atomy.CosMon2 = atomy.CosMon * atomy.CosMon;
      korstlp();
      if (units.ErrFlag == 0) changed = true;
    } else if (item == 4) {
      abskvse();
      if (units.ErrFlag == 0) changed = true;
    } else if (item == 5) {
      morfcryst();
    } else if (item == 6) {
      prfshow();
    } else if (item == 7) {
      int ierr = 0;
      em50gensym(true, false, false, ierr);
      runxshape();
    } else if (item == 8) {
      runslot(componentslots.simulace, "simulace");
    } else if (item == 9) {
      int status = 0;
      drsgtest(status);
      changed = status != 0;
    } else if (item == 10) {
      celltr();
    } else if (item == 11) {
      drchngmodvec();
    } else {
      drexport(0, " ");
    }
  }
  if ((units.ExistM(4) != 1 || changed) && units.ExistM(7) != 0 && m94info.corrlp > 0 && units.ErrFlag == 0) {
    // The reflection file is offered only when the basic data file is there and complete enough;
    // otherwise that file is offered first.
    if (units.M50Lack <= 100 && units.ExistM(3) != 0) {
      if (feyesno(-1.f, -1.f, "Do you want to create refinement reflection file (m91)?", 1)) exportm91();
    } else if (feyesno(-1.f, -1.f, "Do you want to create or complete basic data file (m50)?", 1)) {
      calleditm50();
    }
  }
}

}  // namespace vorn
