/*
 * Lists the fractions from the second on, three to a line, and edits them in the dialog's own
 * rows. The buttons change rows only; Ok copies them to TwVol and the keys and then writes .m40.
 * Fraction 1 has no row.
 */
#include "editm40/parameters/em40edittwvols.h"

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "files/m40/iom40.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

void em40edittwvols(int& ich) {
  constexpr float Width = 230.f;
  const int nf = twin.NFractions, nsc = scal.FracBase;
  const int lines = (nf - 2) / 3 + 3;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, lines,
                baskeys.PowderData != 0 ? "Edit phase fractions" : "Edit twin parameters", 0,
                colors.ColorLightGray, 0, em40oklock());
  const float s = ((Width - 42.f) - (Width - 121.f) / 3.f) / 2.f;
  const float xe3 = Width - 42.f - defsize.CheckXd;
  int edw1 = 0, crw1 = 0;
  for (int i = 2; i <= nf; ++i) {
    const int col = (i - 2) % 3;
    int e = 0, b = 0;
    // Fraction i has parameter number nsc + i - 1, directly behind the scales: with 6 scales,
    // fraction 2 is number 7.
    em40makeparrow(id, 8.f + col * s, xe3 - (2 - col) * s, (i - 2) / 3 + 1, nsc + i - 1, e, b);
    if (i == 2) {
      edw1 = e;
      crw1 = b;
    }
  }
  int buttons = 0;
  em40makekeybuttons(id, Width, (nf - 2) / 3 + 2, "%Fix all", buttons);
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == buttons || event.CheckNumber == buttons + 1)) {
      em40setkeyboxes(crw1, nf - 1, event.CheckNumber == buttons);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventButton && event.CheckNumber == buttons + 2) {
      // Equal shares: nf 4 puts 0.25 in each of the three rows.
      em40setvalues(edw1, nf - 1, 1.f / static_cast<float>(nf));
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // With a single fraction no row was made and edw1 and crw1 are still 0, so there is nothing to
    // read.
    if (nf > 1) feupdateparamandkeys(edw1, crw1, &scal.TwVol(2), &keys.Key(nsc + 1), nf - 1);
    iom40(1, 0);
  }
  fequestremove(id);
}

}  // namespace vorn
