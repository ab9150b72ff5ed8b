/*
 * Lets the user change the cell in steps from a menu and applies the total change to the structure
 * at the end. The pair t and cell is the working state: t accumulates the transformation, starting
 * from the stored one. t0 and cell0 keep the starting state, tprev and cellprev the state before
 * the latest step. Nothing of the structure is transformed until the loop has ended and the user
 * has agreed.
 */
#include "datred/cell/celltr.h"

#include <string>
#include <vector>

#include "datred/cell/cellinfo.h"
#include "datred/cell/celltrstructure.h"
#include "datred/cell/drdoublecell.h"
#include "datred/cell/kopcltr.h"
#include "datred/cell/redukce.h"
#include "datred/cell/trpar.h"
#include "files/dialogs/fereadrealmat.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/maths/comparisons.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listingwindow.h"

namespace vorn {

namespace {

const std::vector<std::string> Items = {
    "%Exit from cell transformation routine", "Transformation by %matrix", "Transformation to %doubled cell",
    "Transformation to %reduced cell",        "Return to the cell from data %collection", "One step %back"};

bool same(const float* t, const float* t0, const float* cell, const float* cell0) {
  const int n = modul.NDim;
  return eqrv(cell, cell0, 6, 0.001f) && eqrv(t, t0, n * n, 0.001f);
}

}  // namespace

void celltr() {
  const int nd = modul.NDim, kp = metrics.KPhase;
  float t[36], t0[36], tprev[36], cell[6], cell0[6], cellprev[6];
  if (units.ExistM(6) != 0) {
    iom94(0);
  } else {
    unitmat(&m94info.trmat(1), nd);
  }
  copymat(&m94info.trmat(1), t, nd);
  if (units.ExistM(3) != 0) {
    iom50(0, 0);
    copyvek(&metrics.CellDir(1, 1, kp), cell, 6);
  } else {
    copyvek(&zakladd.cell3(1), cell, 6);
  }
  units.ErrFlag = 0;
  kopcltr(t, t0, cell, cell0);
  kopcltr(t, tprev, cell, cellprev);
  // The index of the last menu item offered: 4 hides the step back until there is a step to undo,
  // 5 shows it.
  int last = 4;
  cellinfo(cell0);
  for (;;) {
    const int choice = femenu(-1.f, -1.f, std::vector<std::string>(Items.begin(), Items.begin() + last + 1), 0,
                              last, 0, 0, 40);
    // Only item 0 ends the tool; a script that has run dry ends it as item 0 would.
    if (choice == 0 || (choice < 0 && fenomoreevents())) break;
    if (choice >= 1 && choice <= 4) {
      // Saved before the step runs, so a cancelled dialog leaves both states equal and no new line
      // is written.
      kopcltr(t, tprev, cell, cellprev);
      last = 5;
    }
    if (choice == 1) {
      const std::string names[3] = {"a", "b", "c"};
      float m[9], minv[9];
      unitmat(m, 3);
      int ich = 0;
      fereadrealmat(-1.f, -1.f, "Transformation matrix", names, 1, m, minv, 3, true, true, ich);
      if (ich == 0) trpar(m, cell, t);
    } else if (choice == 2) {
      int k = 0;
      drdoublecell(t, cell, k);
    } else if (choice == 3) {
      redukce(cell, t);
    } else if (choice == 4) {
      // The inverse of the 3 x 3 block accumulated in t is applied as a further step, which
      // cancels the total change since data collection, not just the change made in this session.
      float m[9], minv[9], det = 0.f;
      matblock3(t, m, nd);
      matinv(m, minv, det, 3);
      trpar(minv, cell, t);
    } else if (choice == 5) {
      // Only one earlier state is held, so the item disappears again after use.
      kopcltr(tprev, t, cellprev, cell);
      last = 4;
    }
    if (choice == 5 || (choice >= 1 && !same(t, tprev, cell, cellprev))) cellinfocont(cell);
  }
  // An error left by one of the tried steps must not be taken for a failure of the transfer below.
  units.ErrFlag = 0;
  if (!same(t, t0, cell, cell0) &&
      feyesno(-1.f, -1.f, "Do you want to accept transformed parameters?", 1)) {
    // t also contains changes stored before this session. The structure already includes those, so
    // it needs only r = t0^-1 t; if t0 is the unit matrix, r equals t.
    float t0i[36], r[36], det = 0.f;
    matinv(t0, t0i, det, nd);
    multm(t0i, t, r, nd, nd, nd);
    celltrstructure(t, r, cell);
  }
  // Both units are closed before the file is deleted, and this clearing up runs whether or not the
  // change was accepted.
  closeifopened(91);
  closeifopened(92);
  deletefile(structurebase() + ".l91");
  felstremove();
}

}  // namespace vorn
