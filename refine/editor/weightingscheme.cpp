/*
 * Lets the user pick one of three weighting schemes and edit the parameters that belong to it.
 * Each turn of the event loop first closes and opens the fields to suit the selected box, then
 * waits for the next event. The refine keyword values are changed only when the dialog ends with
 * ich 0.
 */
#include "refine/editor/weightingscheme.h"

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/event.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refdialogitems.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

void weightingscheme() {
  const bool pwd = baskeys.PowderData != 0;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, 4, "Weighting scheme", 0, colors.ColorLightGray, 0, 0);
  const char* const schemes[3] = {"%Sigma", "%Unit", "%Cruikshanck's"};
  int first = 0;
  for (int j = 0; j < 3; ++j) {
    const int b = refbox(id, 5.f, j + 1, schemes[j], 1, 1);
    // Only the first box number is kept; the others are reached as first + 1 and first + 2, so the
    // three must be made one after another.
    if (j == 0) first = b;
  }
  const int unstab = reffield(id, 70.f, 1, "%Instability factor", 40.f);
  const int yomin = reffield(id, 70.f, 3, "Fmi%n", 40.f);
  const int yomax = reffield(id, 70.f, 4, "Fma%x", 40.f);
  for (int j = 0; j < 3; ++j) fequestcrwopen(first + j, refint(RefWeight) == j);

  for (int flag = 0, ich = 0;;) {
    const int scheme = refselected(first, 3);
    if (scheme != 0) fequestedwclose(unstab);
    if (scheme != 2) {
      fequestedwclose(yomin);
      fequestedwclose(yomax);
    }
    // The block holds the instability factor in per cent.
    if (scheme == 0 && !pwd && edwstatequest(unstab) != 1)
      fequestrealedwopen(unstab, refreal(RefUnstab) * 0.01f, false, false);
    // The state test keeps an open field from being filled again, which would replace typed text
    // with the stored value at each event.
    if (scheme == 2 && edwstatequest(yomin) != 1) {
      fequestrealedwopen(yomin, refreal(RefYoMin), false, false);
      fequestrealedwopen(yomax, refreal(RefYoMax), false, false);
    }
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich == 0) {
        refint(RefWeight) = scheme;
        if (scheme == 0) {
          // Powder data never open the instability field, so a fixed zero is stored.
          if (pwd) {
            refreal(RefUnstab) = 0.f;
          } else {
            float shown = 0.f;
            fequestrealfromedw(unstab, shown);
            // An entry of 0.01 is stored as 1, the reverse of the factor used when the field was
            // opened.
            refreal(RefUnstab) = shown * 100.f;
          }
          // The limits belong to scheme 2 and go back to their defaults, just as scheme 2 resets
          // the instability factor.
          refdefault(RefYoMin);
          refdefault(RefYoMax);
        } else if (scheme == 2) {
          fequestrealfromedw(yomin, refreal(RefYoMin));
          fequestrealfromedw(yomax, refreal(RefYoMax));
          refdefault(RefUnstab);
        }
      }
      break;
    }
    if (event.CheckType != kEventCheckBox) nebylosetren();
    refhandled();
  }
  fequestremove(id);
}

}  // namespace vorn
