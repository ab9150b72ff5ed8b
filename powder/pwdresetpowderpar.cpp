/*
 * Runs a small dialog with a source and a target phase and a button that copies the parameters
 * from one to the other. Each copy acts at once on the parameters in memory, and the files stay as
 * they are until the dialog ends with Ok. Two local numbers hold the choice, and the fields and
 * the button are redrawn from them after each action.
 */
#include "powder/pwdresetpowderpar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/m40/iom40.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "powder/pwdcopypowderpar.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

std::string phasename(int k) { return k == 0 ? "Default" : std::string(usedpart(metrics.PhaseName(k))); }

}  // namespace

void pwdresetpowderpar() {
  const int nphase = metrics.NPhase;
  if (nphase < 2) return;
  // The fields are made as wide as the longest text they can show, the word Default included.
  float wfield = fetxlength("Default");
  for (int k = 1; k <= nphase; ++k) wfield = std::max(wfield, fetxlength(phasename(k)));
  wfield += 10.f;
  const float xl = 5.f, xe = xl + std::max(fetxlength("Source"), fetxlength("Target")) + 5.f;
  const float xarrow = xe + wfield + 1.f, xcopy = xarrow + defsize.UpDownXd + 10.f;
  const float wcopy = fetxlength("=>") + 10.f;
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, xcopy + wcopy + 5.f, 0, 2, " ", 0, colors.ColorLightGray, 0, 0);
  int field[2] = {0, 0}, arrow[2] = {0, 0};
  const char* const labels[2] = {"Source", "Target"};
  for (int i = 0; i < 2; ++i) {
    fequestedwmake(id, xl, i + 1, xe, i + 1, labels[i], "L", wfield, defsize.EdwYd, 0);
    field[i] = edw.EdwLastMade;
    fequestupdownmake(id, xarrow, i + 1, defsize.UpDownXd, defsize.UpDownYd, "down");
    arrow[i] = updownc.UpDownLastMade;
    fequestupdownopen(arrow[i], 1);
  }
  fequestbuttonmake(id, xcopy, 1, wcopy, defsize.ButYd, "=>");
  const int copy = but.ButtonLastMade;
  int source = 1, target = 2;  // source 0: the defaults
  auto show = [&] {
    fequeststringedwopen(field[0], phasename(source));
    fequeststringedwopen(field[1], phasename(target));
    // Copying a phase onto itself is pointless, so the button opens in state 3 instead of 1.
    fequestbuttonopen(copy, source == target ? 3 : 1);
  };
  show();
  int ich = 0, flag = 0;
  for (;;) {
    int cid = id;
    fequestevent(cid, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int n = event.CheckNumber;
    if (event.CheckType == kEventUpDown && (n == arrow[0] || n == arrow[1])) {
      const bool src = n == arrow[0];
      std::vector<std::string> items;
      for (int k = 1; k <= nphase; ++k) items.push_back(phasename(k));
      if (src) items.push_back("Default");
      const int f = src ? field[0] : field[1];
      const int k = femenu(edwxminquest(f), edwyminquest(f), items, 1, static_cast<int>(items.size()), 0, 0, 8);
      // Only the source menu has the extra item Default. With two phases it is item 3, which is
      // above nphase and becomes source 0. A result below 1 keeps the former choice.
      if (k >= 1) (src ? source : target) = k > nphase ? 0 : k;
      fequestupdownoff(n);
      show();
    } else if (event.CheckType == kEventButton && n == copy) {
      pwdcopypowderpar(source, target);
      show();
    } else {
      nebylosetren();
    }
    // The handled event is cleared before the next pass waits for a new one.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  }
  fequestremove(id);
  // Cleared so that the test after writing sees only an error of that writing.
  units.ErrFlag = 0;
  if (ich == 0) {
    iom40(1, 0);
    if (units.ErrFlag != 0) return;
  }
  // Reached after Ok and after Esc. If writing failed, the return above skips this reading and the
  // parameters in memory stay.
  iom40(0, 0);
}

}  // namespace vorn
