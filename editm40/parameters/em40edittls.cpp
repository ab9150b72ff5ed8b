/*
 * Shows the 21 tensor elements of one position as a grid of value and key rows, seven lines of
 * three. The buttons work on the rows alone, and the model is touched only after Ok, when the rows
 * are copied to the three tensors and their keys.
 */
#include "editm40/parameters/em40edittls.h"

#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

void em40edittls(int p) {
  constexpr float Width = 230.f;
  // Seven parameters of the position come before the tensors. The 21 keys then run without a gap
  // from k0 to k0 + 20: T at offset 0, L at 6, S at 12.
  const int k0 = molecp.PosParFirst(p) + 7;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, 8, "Edit TLS tensors", 0, colors.ColorLightGray, 0, em40oklock());
  const float s = ((Width - 42.f) - (Width - 121.f) / 3.f) / 2.f;
  const float xe3 = Width - 42.f - defsize.CheckXd;
  int edw1 = 0, crw1 = 0;
  for (int i = 1; i <= 21; ++i) {
    const int col = (i - 1) % 3, line = (i - 1) / 3 + 1;
    int iedw = 0, icrw = 0;
    em40makeparrow(id, 8.f + col * s, xe3 - (2 - col) * s, line, k0 + i - 1, iedw, icrw);
    if (i == 1) {
      edw1 = iedw;
      crw1 = icrw;
    }
  }
  int refine = 0;
  em40makekeybuttons(id, Width, 8, "%Fix all", refine);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == refine || event.CheckNumber == refine + 1)) {
      em40setkeyboxes(crw1, 21, event.CheckNumber == refine);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventButton && event.CheckNumber == refine + 2) {
      // The first three elements of T start at 0.001 and the remaining 18 values at zero; the key
      // boxes are left as they are.
      em40setvalues(edw1, 3, 0.001f);
      em40setvalues(edw1 + 3, 18, 0.f);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // T, L and S are stored apart while rows and keys form one run, hence three calls with 6, 6
    // and 9 elements.
    feupdateparamandkeys(edw1, crw1, &molecp.PosT(1, p), &keys.Key(k0), 6);
    feupdateparamandkeys(edw1 + 6, crw1 + 6, &molecp.PosL(1, p), &keys.Key(k0 + 6), 6);
    feupdateparamandkeys(edw1 + 12, crw1 + 12, &molecp.PosS(1, p), &keys.Key(k0 + 12), 9);
  }
  fequestremove(id);
}

}  // namespace vorn
