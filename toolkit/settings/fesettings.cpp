/*
 * Shows one pair of radios for the rounding rule, opened from RoundAsActa, and writes the choice
 * back only when the loop ends with 0.
 */
#include "toolkit/settings/fesettings.h"

#include "platform/blocks/colors.h"
#include "platform/blocks/control.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/cross.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

void fesettings() {
  int id = nextquestid();
  // With no free dialog number nothing is shown and the rule stays.
  if (id == 0) return;
  fequestcreate(id, -1.f, -1.f, 220.f, 0, 3, "Settings", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 5.f, 1, "Rounding procedure:", "L");
  const char* labels[2] = {"use as for %Acta Cryst.", "use %one s.u. digit"};
  int boxes[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, k + 2, 5.f, k + 2, labels[k], "L", defsize.CrwXd, defsize.CrwYd,
                   0, 1);
    boxes[k] = cross.CrwLastMade;
  }
  // The two radios are opened with opposite values, so exactly one is on and reading the first is
  // enough at the end.
  fequestcrwopen(boxes[0], control.RoundAsActa);
  fequestcrwopen(boxes[1], !control.RoundAsActa);
  int ich = 0;
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) control.RoundAsActa = crwlogicquest(boxes[0]);
  fequestremove(id);
}

}  // namespace vorn
