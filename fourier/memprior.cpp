// The Prior page of the MEM export dialog.
#include <string>

#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

// Numbers of the three controls, valid from mempriormake until the page is made again.
struct PriorPage {
  int use = 0, output = 0, select = 0;
};
PriorPage r;

}  // namespace

void mempriormake(int page) {
  (void)page;
  r = PriorPage{};
  const int id = kart.KartLastId;
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, 1, 5.f, 1, "Include Prior", "L", defsize.CheckXd, defsize.CheckYd,
                 0, 0);
  // Each number is picked up directly after its control is made, because the next one of that kind
  // would replace it.
  r.use = cross.CrwLastMade;
  fequestedwmake(id, 5.f, 2, 70.f, 2, "%Output file", "L", 140.f, defsize.EdwYd, 0);
  r.output = edw.EdwLastMade;
  fequestbuttonmake(id, 5.f, 3, 60.f, defsize.ButYd, "%Select atoms");
  r.select = but.ButtonLastMade;
}

// Shows the stored settings; the atom selection has no item here, as it lives in PriorAtom and is
// edited through the button.
void memprioropen() {
  const Memexportcmn& m = memexportcmn;
  fequestcrwopen(r.use, m.MemUsePrior != 0);
  fequeststringedwopen(r.output, usedpart(m.PriorOutputFile));
  fequestbuttonopen(r.select, 1);
}

// Reads back the box and the name, blank or not; an empty name is dealt with in mempriorcomplete.
void mempriorupdate() {
  Memexportcmn& m = memexportcmn;
  m.MemUsePrior = crwlogicquest(r.use) ? 1 : 0;
  m.PriorOutputFile = tofield(edwstringquest(r.output), MemTextLen);
}

// The button is the one control that needs a reaction. Its event is zeroed after the selection,
// which marks the click as dealt with.
void mempriorcheck() {
  if (event.CheckType != kEventButton || event.CheckNumber != r.select) return;
  fequestbuttonon(r.select);
  memselectatoms(memexportcmn.PriorAtom.data());
  fequestbuttonoff(r.select);
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

// Looks at the settings, so mempriorupdate must have run. An empty name is tolerated while the
// prior is not included.
void mempriorcomplete(int& failed) {
  const Memexportcmn& m = memexportcmn;
  failed = 0;
  if (m.MemUsePrior != 0 && usedpart(m.PriorOutputFile).empty()) {
    failed = 1;
    memrefuse(m.MemPagePrior, r.output, "The filename must not be empty!", "");
  }
}

}  // namespace vorn
